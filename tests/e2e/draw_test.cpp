// The draw command from outside: its warning box, the output file of each
// repetition mode, the coincident points, and the ways out without output.
#include <gtest/gtest.h>

#include <functional>

#include "app/control_ids.h"
#include "tests/e2e/state.h"
#include "tests/e2e/texts.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

// A setting-up step of a case: a click or some typing.
struct Input {
  int id;
  const wchar_t* typed = nullptr;  // nullptr: click
};

void Apply(const Vyrel& v, const std::vector<Input>& inputs) {
  for (const Input& in : inputs) {
    if (in.typed) {
      v.Type(in.id, in.typed);
    } else {
      v.Click(in.id);
    }
  }
}

class Drawing : public VyrelTest {};

// A warning is a box of the program over its open window, with the
// exclamation icon, the window's caption and one OK button; once it is closed
// the program runs on and nothing has been written. Which entries give which
// warning the drawing run's tests show, and that the dialog hands its entries
// to the run and keeps them the in-process tests.
TEST_F(Drawing, AWarningIsABoxOverTheOpenDialog) {
  StartWithPoints("0", "0", "200", "0");
  VYREL_REQUIRE_STARTED(*vyrel_);
  vyrel_->Click(Check(24));
  vyrel_->PostClick(kDrawCommand);
  auto box = vyrel_->FindWarningBox(5s);
  ASSERT_TRUE(box.has_value()) << "no warning box";
  EXPECT_EQ(box->text, L"直行方向のみは選択できません。");
  EXPECT_EQ(box->caption, kCaption);
  EXPECT_EQ(box->buttonCount, 1);
  EXPECT_TRUE(box->hasOkButton);
  EXPECT_TRUE(box->hasIcon);
  EXPECT_EQ(GetWindow(box->hwnd, GW_OWNER), vyrel_->window()) << "the box belongs to the dialog";
  ASSERT_TRUE(vyrel_->CloseWarningBox(*box));
  vyrel_->Settle();
  ASSERT_TRUE(vyrel_->Running());
  EXPECT_TRUE(IsWindowEnabled(vyrel_->window())) << "the dialog takes input again";
  EXPECT_FALSE(dir_.Exists("temp.txt"));
}

TEST_F(Drawing, EachRepetitionModeWritesItsCopies) {
  const std::string kEllipseTwoCopies =
      "0 25 100 25\r\n0 25 0 -25\r\n0 -25 100 -25\r\n100 25 100 -25\r\n"
      "0 -25 100 25\r\n0 25 100 -25\r\n0 0 100 0\r\n50 25 50 -25\r\n"
      "ci 50 0 50 0 0 .5 0\r\n\r\n"
      "100 25 200 25\r\n100 25 100 -25\r\n100 -25 200 -25\r\n200 25 200 -25\r\n"
      "100 -25 200 25\r\n100 25 200 -25\r\n100 0 200 0\r\n150 25 150 -25\r\n"
      "ci 150 0 50 0 0 .5 0\r\n\r\n";
  const struct {
    const char* name;
    std::vector<Input> inputs;
    std::string x1, y1, x2, y2;
    std::string records;
  } cases[] = {
      {"plain: 100 x 50 over 200 makes two copies", {{Text(2), L"50"}}, "0", "0", "200", "0", kEllipseTwoCopies},
      {"plain: the last part-copy counts from a tenth of W", {}, "10", "20", "220", "20",
       ExpectedRecords({100, 2, DefaultSwitches(), 10, 20, 3})},
      {"uniform along and across: W 90 over 300 becomes 3 copies of 100 x 100",
       {{Check(23)}, {Check(24)}, {Text(1), L"90"}, {Text(2), L"30"}}, "10", "20", "310", "20",
       ExpectedRecords({100, 2, DefaultSwitches(), 10, 20, 3})},
      {"copy mode: 3 copies whatever the line's length, from the switches shown",
       {{Check(22)}, {Text(3), L"3"}, {Option(1)}, {Check(1)}, {Check(7)}}, "10", "20", "60", "20",
       ExpectedRecords({100, 1, DefaultSwitchesWith({7}, {1}), 10, 20, 3})},
      {"plain: a line shorter than a tenth of W makes an empty file", {}, "0", "0", "5", "0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("jwc_temp.txt", ExchangeFile(c.x1, c.y1, c.x2, c.y2));
    Vyrel v(dir.path());
    VYREL_REQUIRE_STARTED(v);
    HWND window = v.window();
    Apply(v, c.inputs);
    v.PostClick(kDrawCommand);
    auto code = v.WaitForExit(10s);
    ASSERT_TRUE(code.has_value()) << "still running after the draw command";
    EXPECT_EQ(*code, 0u);
    EXPECT_FALSE(IsWindow(window));
    auto out = dir.Read("temp.txt");
    ASSERT_TRUE(out.has_value()) << "no temp.txt";
    EXPECT_EQ(*out, c.records);
  }
}

TEST_F(Drawing, CoincidentPointsWriteTheMessageRecordOnly) {
  StartWithPoints("12.5", "-3", "12.5", "-3");
  VYREL_REQUIRE_STARTED(*vyrel_);
  vyrel_->PostClick(kDrawCommand);
  auto code = vyrel_->WaitForExit(10s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  const wchar_t kMessage[] = L"he ▲▲基準点と方向点が同じです。やり直してください。▲▲\r\n";
  char bytes[128] = {};
  int n = WideCharToMultiByte(932, 0, kMessage, -1, bytes, sizeof bytes, nullptr, nullptr);
  std::string want(bytes, static_cast<size_t>(n > 0 ? n - 1 : 0));
  ASSERT_EQ(want.size(), 59u);
  EXPECT_EQ(dir_.Read("temp.txt"), want);
}

TEST_F(Drawing, LeavingWithoutDrawingWritesNothing) {
  const struct {
    const char* name;
    std::function<void(const Vyrel&)> leave;
  } cases[] = {
      {"cancel command", [](const Vyrel& v) { v.PostClick(kCancelCommand); }},
      {"cancel after changes", [](const Vyrel& v) {
         v.Click(Check(7));
         v.Type(Text(1), L"50");
         v.PostClick(kCancelCommand);
       }},
      {"Alt+F4", [](const Vyrel& v) { v.PressSystemKey(VK_F4); }},
  };
  for (const auto& c : cases) {
    for (bool earlierOutput : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (earlierOutput ? ", temp.txt from an earlier run" : ", no temp.txt"));
      TempDir dir;
      dir.Write("jwc_temp.txt", ExchangeFile("0", "0", "200", "0"));
      if (earlierOutput) dir.Write("temp.txt", kEarlier);
      Vyrel v(dir.path());
      VYREL_REQUIRE_STARTED(v);
      c.leave(v);
      const auto code = v.WaitForExit(10s);
      ASSERT_TRUE(code.has_value()) << "still running";
      // An earlier temp.txt went as the program started: nothing of it can
      // reach the host as this run's drawing.
      EXPECT_EQ(*code, 0u);
      EXPECT_FALSE(dir.Exists("temp.txt"));
    }
  }
}

}  // namespace
}  // namespace e2e
