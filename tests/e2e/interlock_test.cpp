// Click sequences on the switches and option buttons, as the screen shows them:
// after every step the preview's pixels must show the state of the row. What
// the clicks do to the switches, the slots and the other controls (the copy
// switch's interlock among them) is the in-process tests' business
// (app/tests/form_test.cpp).
#include <gtest/gtest.h>

#include <cstdio>

#include "app/control_ids.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

struct Step {
  int id;  // the switch or option button clicked
  Expected after;
};

Expected With(std::vector<int> added, std::vector<int> removed = {}) {
  Expected e = StartState();
  e.on = DefaultSwitchesWith(std::move(added), std::move(removed));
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

// The clicks that change the picture. The copy switch and the uniform
// switches leave it as it is, which the in-process tests show on the
// preview's state.
const std::vector<Sequence>& Sequences() {
  static const std::vector<Sequence> sequences = {
      {"the marker follows the base point",
       {{Option(5), Marker(5, 8)},
        {Option(4), Marker(4, 7)},
        {Option(6), Marker(6, 9)},
        {Option(3), Marker(3, 9)},
        {Option(1), Marker(1, 7)}}},
      {"Check7 on and off",
       {{Check(7), Lines({7}, {}, {{7, kLineOn}})},
        {Check(7), Lines({}, {}, {{7, kLineOff}})}}},
      {"Check1 off and on: the on colour, not the start colour",
       {{Check(1), Lines({}, {1}, {{1, kLineOff}})},
        {Check(1), Lines({}, {}, {{1, kLineOn}})}}},
      {"circle off and on",
       {{Check(21), With({}, {21})},
        {Check(21), StartState()}}},
      {"every other segment switch on",
       {{Check(8), Lines({8}, {}, {{8, kLineOn}})},
        {Check(14), Lines({8, 14}, {}, {{8, kLineOn}, {14, kLineOn}})},
        {Check(20), Lines({8, 14, 20}, {}, {{8, kLineOn}, {14, kLineOn}, {20, kLineOn}})},
        {Check(16), Lines({8, 14, 20}, {16}, {{8, kLineOn}, {14, kLineOn}, {20, kLineOn}, {16, kLineOff}})}}},
  };
  return sequences;
}

class Interlocks : public VyrelTest {};

// After every click the window on the screen shows the lines, the circle and
// the marker of the new state: the handler repaints what it changed.
TEST_F(Interlocks, ThePreviewOnTheScreenFollowsEveryClick) {
  for (const Sequence& s : Sequences()) {
    SCOPED_TRACE(s.name);
    TempDir dir;
    dir.Write("jwc_temp.txt", ExchangeFile("0", "0", "200", "0"));
    Vyrel v(dir.path());
    VYREL_REQUIRE_STARTED(v);
    int index = 0;
    for (const Step& step : s.steps) {
      v.Click(step.id);
      const Screenshot shot = ExpectPreview(v, step.after, "step " + std::to_string(++index));
      if (&s == &Sequences().back() && &step == &s.steps.back()) {
        auto file = ArtifactDir() / "vyrel-dialog-changed.png";
        shot.SavePng(file);
        std::printf("screenshot after clicks: %s\n", Narrow(file.wstring()).c_str());
      }
    }
    EXPECT_FALSE(dir.Exists("temp.txt")) << "a click wrote the output";
  }
}

}  // namespace
}  // namespace e2e
