// The dialog as it comes up: window, control places and start states, the
// default pattern in the preview, the limits of the text boxes and the one
// tooltip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/control_ids.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

class Startup : public VyrelTest {
 protected:
  void SetUp() override {
    VyrelTest::SetUp();
    StartWithPoints("0", "0", "200", "0");
  }
};

TEST_F(Startup, WindowIsAFixedCaptionedWindowWithoutControlBox) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  HWND w = vyrel_->window();
  LONG style = GetWindowLongW(w, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(style & WS_SYSMENU, 0) << "no system menu and no close button";
  EXPECT_EQ(style & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0) << "the window cannot be resized";
  wchar_t caption[64] = {};
  GetWindowTextW(w, caption, 64);
  EXPECT_STREQ(caption, L"Ｖｙｒｅｌ　ｊｗｗ外部変形");
  EXPECT_EQ(vyrel_->Dpi(), 96u);
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client.right - client.left, 408);
  EXPECT_EQ(client.bottom - client.top, 328);
}

TEST_F(Startup, ControlsShowTheirStartValues) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  ExpectControls(*vyrel_, StartState(), "fresh start");
  for (int n = 22; n <= 24; ++n) EXPECT_TRUE(vyrel_->Enabled(Check(n))) << "Check" << n;
}

TEST_F(Startup, ControlsSitWhereTheyAreDesigned) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  for (const ControlPlace& c : ControlPlaces()) {
    HWND control = vyrel_->Control(c.id);
    if (!control) {
      ADD_FAILURE() << c.name << " has no window";
      continue;
    }
    RECT r = ClientRectOf(vyrel_->window(), control);
    const RECT want{c.box.left / 15, c.box.top / 15, (c.box.left + c.box.width) / 15,
                    (c.box.top + c.box.height) / 15};
    EXPECT_LE(std::abs(r.left - want.left), 1) << c.name;
    EXPECT_LE(std::abs(r.top - want.top), 1) << c.name;
    EXPECT_LE(std::abs(r.right - want.right), 1) << c.name;
    EXPECT_LE(std::abs(r.bottom - want.bottom), 1) << c.name;
  }
}

TEST_F(Startup, PreviewShowsTheDefaultPattern) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  Screenshot shot = ExpectPreview(*vyrel_, StartState(), "fresh start");
  auto file = ArtifactDir() / "vyrel-dialog.png";
  shot.SavePng(file);
  std::printf("screenshot of the start state: %s\n", Narrow(file.wstring()).c_str());
}

TEST_F(Startup, TextBoxesRefuseCharactersBeyondTheirLimit) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  vyrel_->Click(Check(22));  // the copy count field takes text only while copying
  const struct {
    int id;
    const wchar_t* typed;
    const wchar_t* kept;
  } cases[] = {
      {Text(1), L"123456789", L"12345678"},
      {Text(2), L"abcdefghi", L"abcdefgh"},
      {Text(3), L"123", L"12"},
  };
  for (const auto& c : cases) {
    vyrel_->Type(c.id, c.typed);
    EXPECT_EQ(vyrel_->Text(c.id), c.kept) << "control " << c.id;
  }
}

TEST_F(Startup, OnlyTheAcrossLabelShowsATooltip) {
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
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

}  // namespace
}  // namespace e2e
