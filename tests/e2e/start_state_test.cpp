// The dialog as it comes up, as only the running program shows it: the default
// pattern in the preview on the screen, and the one tooltip under the pointer.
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

TEST_F(Startup, TooltipsOnlyWhereTheyHelp) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  auto hover = [&](int id) -> std::optional<std::wstring> {
    RECT r{};
    GetWindowRect(vyrel_->Control(id), &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::optional<std::wstring> tip;
    WaitUntil([&] { return (tip = VisibleTooltip(vyrel_->processId())).has_value(); }, 1500ms);
    return tip;
  };
  // The label last: its tip could outlast the move to another control.
  for (int id : {Label(5), Check(24), Text(1), Command(1), Check(1)}) {
    auto tip = hover(id);
    EXPECT_FALSE(tip.has_value()) << "control " << id << " shows the tooltip " << Narrow(tip.value_or(L""));
  }
  auto tip = hover(Label(6));
  ASSERT_TRUE(tip.has_value()) << "no tooltip over Label6";
  EXPECT_EQ(*tip, L"直行方向単独では指定できません。");
  // The choices of the tile layout's column say what each does.
  // (The tip of the control before may still show for a moment.)
  for (const vyrel::app::Tooltip& t : vyrel::app::kTooltips) {
    if (t.id == Label(6)) continue;
    RECT r{};
    GetWindowRect(vyrel_->Control(t.id), &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(WaitUntil([&] { return VisibleTooltip(vyrel_->processId()) == std::wstring(t.text); }, 3s))
        << "control " << t.id << " shows " << Narrow(VisibleTooltip(vyrel_->processId()).value_or(L"no tooltip"));
  }
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  // And the program knows no other tools than those, on any control.
  EXPECT_EQ(ToolCount(vyrel_->processId()), static_cast<int>(std::size(vyrel::app::kTooltips)));
}

}  // namespace
}  // namespace e2e
