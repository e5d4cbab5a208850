// Click sequences on the switches and option buttons: after every step the
// controls and the preview's pixels must show the state of the row.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/control_ids.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

enum class Act { Click, Type, Draw };

struct Step {
  Act act;
  int id;                    // the control clicked or typed into
  const wchar_t* arg;        // the typed text, or the warning the draw command shows
  Expected after;
};

Expected With(std::vector<int> added, std::vector<int> removed = {}) {
  Expected e = StartState();
  e.on = DefaultSwitchesWith(std::move(added), std::move(removed));
  return e;
}

Expected Copying(const wchar_t* text3 = L"1") {
  Expected e = With({22});
  e.disabled = {Check(23), Check(24)};
  e.text3 = text3;
  return e;
}

Expected Marker(int option, int gridPoint) {
  Expected e = StartState();
  e.option = option;
  e.marker = gridPoint;
  return e;
}

Expected Lines(std::vector<int> added, std::vector<int> removed, std::vector<std::pair<int, COLORREF>> lines) {
  Expected e = With(std::move(added), std::move(removed));
  e.lines = std::move(lines);
  return e;
}

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

const std::vector<Sequence>& Sequences() {
  static const std::vector<Sequence> sequences = {
      {"both uniform switches on, then the copy switch",
       {{Act::Click, Check(23), nullptr, With({23})},
        {Act::Click, Check(24), nullptr, With({23, 24})},
        {Act::Click, Check(22), nullptr, Copying()}}},
      {"copy switch on, 5 typed, copy switch off",
       {{Act::Click, Check(22), nullptr, Copying()},
        {Act::Type, Text(3), L"5", Copying(L"5")},
        {Act::Click, Check(22), nullptr, StartState()}}},
      {"uniform-along on, then off",
       {{Act::Click, Check(23), nullptr, With({23})},
        {Act::Click, Check(23), nullptr, StartState()}}},
      {"the marker follows the base point",
       {{Act::Click, Option(5), nullptr, Marker(5, 8)},
        {Act::Click, Option(4), nullptr, Marker(4, 7)},
        {Act::Click, Option(6), nullptr, Marker(6, 9)},
        {Act::Click, Option(3), nullptr, Marker(3, 9)},
        {Act::Click, Option(1), nullptr, Marker(1, 7)}}},
      {"Check7 on and off",
       {{Act::Click, Check(7), nullptr, Lines({7}, {}, {{7, kLineOn}})},
        {Act::Click, Check(7), nullptr, Lines({}, {}, {{7, kLineOff}})}}},
      {"Check1 off and on: the on colour, not the start colour",
       {{Act::Click, Check(1), nullptr, Lines({}, {1}, {{1, kLineOff}})},
        {Act::Click, Check(1), nullptr, Lines({}, {}, {{1, kLineOn}})}}},
      {"circle off and on",
       {{Act::Click, Check(21), nullptr, With({}, {21})},
        {Act::Click, Check(21), nullptr, StartState()}}},
      {"every other segment switch on",
       {{Act::Click, Check(8), nullptr, Lines({8}, {}, {{8, kLineOn}})},
        {Act::Click, Check(14), nullptr, Lines({8, 14}, {}, {{8, kLineOn}, {14, kLineOn}})},
        {Act::Click, Check(20), nullptr, Lines({8, 14, 20}, {}, {{8, kLineOn}, {14, kLineOn}, {20, kLineOn}})},
        {Act::Click, Check(16), nullptr,
         Lines({8, 14, 20}, {16}, {{8, kLineOn}, {14, kLineOn}, {20, kLineOn}, {16, kLineOff}})}}},
      {"uniform-across alone, then the draw command",
       {{Act::Click, Check(24), nullptr, With({24})},
        {Act::Draw, Command(1), L"直行方向のみは選択できません。", With({24})}}},
  };
  return sequences;
}

class Interlocks : public VyrelTest {};

TEST_F(Interlocks, EveryStepShowsItsState) {
  bool savedChanged = false;
  for (const Sequence& s : Sequences()) {
    SCOPED_TRACE(s.name);
    TempDir dir;
    dir.Write("jwc_temp.txt", ExchangeFile("0", "0", "200", "0"));
    Vyrel v(dir.path());
    VYREL_REQUIRE_STARTED(v);
    int index = 0;
    for (const Step& step : s.steps) {
      std::string where = "step " + std::to_string(++index);
      switch (step.act) {
        case Act::Click: v.Click(step.id); break;
        case Act::Type: v.Type(step.id, step.arg); break;
        case Act::Draw: {
          v.PostClick(step.id);
          auto box = v.FindWarningBox(5s);
          ASSERT_TRUE(box.has_value()) << where << ": no warning box";
          EXPECT_EQ(box->text, step.arg) << where;
          ASSERT_TRUE(v.CloseWarningBox(*box));
          v.Settle();
          ASSERT_TRUE(v.Running());
          break;
        }
      }
      ExpectControls(v, step.after, where);
      Screenshot shot = ExpectPreview(v, step.after, where);
      if (!savedChanged && step.act == Act::Click && step.id == Check(22)) {
        auto file = ArtifactDir() / "vyrel-dialog-changed.png";
        shot.SavePng(file);
        std::printf("screenshot after clicks: %s\n", Narrow(file.wstring()).c_str());
        savedChanged = true;
      }
    }
    EXPECT_FALSE(dir.Exists("temp.txt"));
  }
}

}  // namespace
}  // namespace e2e
