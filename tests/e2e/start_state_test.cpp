// The dialog as it comes up, as only the running program shows it: the default
// pattern in the preview on the screen, and the tooltips under the pointer.
// The window's style and the controls' start states are the in-process tests'
// (app/tests/form_test.cpp), the places of the controls the Dpi group's.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/controls.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

// The tools of all the tooltip windows of a process, shown or not. The count
// is a message's result, so it can be asked from outside.
int ToolCount(DWORD processId) {
  int tools = 0;
  for (HWND tip : TopWindows(processId, TOOLTIPS_CLASSW, false)) {
    DWORD_PTR count = 0;
    SendMessageTimeoutW(tip, TTM_GETTOOLCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
    tools += static_cast<int>(count);
  }
  return tools;
}

class Startup : public VyrelTest {
 protected:
  void SetUp() override {
    VyrelTest::SetUp();
    StartWithPoints("0", "0", "200", "0");
  }
};

TEST_F(Startup, PreviewShowsTheDefaultPattern) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  Screenshot shot = ExpectPreview(*vyrel_, StartState(), "fresh start");
  auto file = ArtifactDir() / "vyrel-dialog.png";
  shot.SavePng(file);
  std::printf("screenshot of the start state: %s\n", Narrow(file.wstring()).c_str());
}

// Tooltips only where they tell something the control does not show: the
// hint of 直行方向 over its caption, what 線をまとめる does over its box and its
// caption, and each number field's value as read, which a text longer than
// its field shows whole there, with the joint's hint. Read from this process, as the user sees them.
TEST_F(Startup, TooltipsShowOverTheirControlsAlone) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  const auto away = [&] {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    WaitUntil([&] { return !VisibleTooltip(vyrel_->processId()).has_value(); }, 3s);
  };
  // The tip over the control (the expected one, where there is one), then
  // the mouse away, so that no tip outlasts the move to the next control.
  const auto hover = [&](int id, const wchar_t* expected) -> std::optional<std::wstring> {
    RECT r{};
    GetWindowRect(vyrel_->Control(id), &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::optional<std::wstring> tip;
    WaitUntil([&] { return (tip = VisibleTooltip(vyrel_->processId())).has_value() && (!expected || *tip == expected); },
              1500ms);
    away();
    return tip;
  };
  for (int id : {kAlongCaption, Check(24), kDrawCommand, kSaveCommand, Check(1), Frame(4)}) {
    auto tip = hover(id, nullptr);
    EXPECT_FALSE(tip.has_value()) << "control " << id << " shows the tooltip " << Narrow(tip.value_or(L""));
  }
  const struct {
    int id;
    const wchar_t* tip;
  } tips[] = {{Text(1), L"幅 100 mm"},
              {Text(2), L"高さ 100 mm"},
              {Text(4), L"目地 0 mm\n隣り合う図形の間の目地の幅 (mm)。\n0 で目地なし。"},
              {Text(5), L"段の目地 0 mm\n隣り合う段の間の目地の幅 (mm)。\n0 で目地なし。"},
              {Text(6), L"段数 1\n作図方向と直角に重ねる段の数。\n面に割付けるときは奥行きの点で決まります。"},
              {kAcrossCaption, L"直行方向単独では指定できません。"}};
  for (const auto& t : tips) {
    auto tip = hover(t.id, t.tip);
    ASSERT_TRUE(tip.has_value()) << "no tooltip over control " << t.id;
    EXPECT_EQ(*tip, t.tip) << "over control " << t.id;
  }
  // The controls of the columns 割付, 段, ずらし and 角 say what each does;
  // 角, disabled in the two-point run, shows none here.
  for (const vyrel::app::Tooltip& t : vyrel::app::FixedTooltips()) {
    if (t.control == kAcrossCaption || !vyrel_->Enabled(t.control)) continue;
    auto tip = hover(t.control, t.text.c_str());
    ASSERT_TRUE(tip.has_value()) << "no tooltip over control " << t.control;
    EXPECT_EQ(*tip, t.text) << "over control " << t.control;
  }
  // And the program knows no other tools than those and one on each number
  // field, on any control.
  EXPECT_EQ(ToolCount(vyrel_->processId()), static_cast<int>(vyrel::app::FixedTooltips().size()) + 6);
}

}  // namespace
}  // namespace e2e
