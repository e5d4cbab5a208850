// Where the keyboard focus is: every stop that Tab reaches shows it inside its
// own box, and shows it no more once the focus has moved on; before any key
// is pressed the dialog looks exactly as it always has, which the pictures in
// tests/e2e/at-rest/ keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/control_ids.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

const DWORD kDpis[] = {96, 144};

// The stops of one Tab round with the copy switch off.
std::set<int> TabStops() {
  std::set<int> stops = {Option(2), Text(1), Text(2), kDrawCommand, kCancelCommand, kSaveCommand, kPlainEndsOption, Text(4)};
  for (int n = 1; n <= 24; ++n) stops.insert(Check(n));
  stops.insert(kJoinLinesBox);
  stops.insert(kCutLinesBox);
  // The rows' ends, joint and count and the stagger; 角 is disabled but
  // along a path.
  stops.insert({Option(kFirstRowEndsOption), kRowJointField, kRowCountField, Option(kFirstStaggerOption)});
  return stops;
}

Picture Box(const Vyrel& v, int id) {
  return Screenshot(v.window()).Region(ClientRectOf(v.window(), v.Control(id)));
}

// Pixels that differ at all, and pixels that differ so that an eye sees it
// (by a quarter of the range in some channel).
int Differing(const Picture& a, const Picture& b, int threshold = 1) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height + b.width * b.height + 1;
  int count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int p = static_cast<int>(a.pixels[i] >> shift & 0xFF), q = static_cast<int>(b.pixels[i] >> shift & 0xFF);
      if (std::abs(p - q) >= threshold) {
        ++count;
        break;
      }
    }
  }
  return count;
}

constexpr int kVisiblePixels = 8;
bool VisiblyDifferent(const Picture& a, const Picture& b) { return Differing(a, b, 64) >= kVisiblePixels; }

// The box of `id` as it looks without the focus, taken now.
using Looks = std::map<int, Picture>;

void ExpectShowsFocus(const Vyrel& v, int id, const Picture& without, const std::string& name) {
  Picture now;
  const bool shown = WaitUntil([&] { return VisiblyDifferent(now = Box(v, id), without); }, 2s);
  EXPECT_TRUE(shown) << name << " looks the same with the focus: " << Differing(now, without, 64)
                     << " pixels changed visibly";
}

void ExpectShowsNoFocus(const Vyrel& v, int id, const Picture& without, const std::string& name) {
  Picture now;
  const bool same = WaitUntil([&] { return Differing(now = Box(v, id), without) == 0; }, 2s);
  EXPECT_TRUE(same) << name << " still differs in " << Differing(now, without)
                    << " pixels from its look without the focus";
}

void SaveClient(const Vyrel& v, const std::string& name) {
  const Picture client = Screenshot(v.window()).Client();
  const auto file = ArtifactDir() / name;
  WritePng(file, client.width, client.height, client.pixels);
  std::printf("screenshot: %s\n", Narrow(file.wstring()).c_str());
}

class FocusCue : public VyrelTest {
 protected:
  void StartAt(DWORD dpi) {
    vyrel_.reset();
    dpi_.reset();  // first, so that it puts back the value it found
    dpi_ = std::make_unique<LogPixels>(dpi);
    StartWithPoints("0", "0", "200", "0");
  }
  std::unique_ptr<LogPixels> dpi_;
};

TEST_F(FocusCue, AtRestTheDialogLooksAsItAlwaysHas) {
  for (DWORD dpi : kDpis) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    StartAt(dpi);
    VYREL_REQUIRE_STARTED(*vyrel_);
    ASSERT_EQ(vyrel_->Dpi(), dpi);
    vyrel_->Settle();
    // Where the picture differs, or there is none yet, the capture is left
    // in the artifact folder.
    const std::string name = "dialog-" + std::to_string(dpi) + ".png";
    std::string error;
    const auto reference = ReadPng(ReferenceDir() / name, error);
    if (!reference) {
      SaveClient(*vyrel_, "at-rest-" + name);
      ADD_FAILURE() << name << ": " << error;
      continue;
    }

    Picture now;
    const bool same = WaitUntil(
        [&] { return Differing(now = Screenshot(vyrel_->window()).Client(), *reference) == 0; }, 3s);
    if (!same) SaveClient(*vyrel_, "at-rest-" + name);
    EXPECT_TRUE(same) << Differing(now, *reference) << " pixels differ from the reference " << name << " ("
                      << now.width << " x " << now.height << " against " << reference->width << " x "
                      << reference->height << ")";
  }
}

TEST_F(FocusCue, EveryStopShowsTheFocusUntilItMovesOn) {
  for (DWORD dpi : kDpis) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    StartAt(dpi);
    VYREL_REQUIRE_STARTED(*vyrel_);
    ASSERT_EQ(vyrel_->Dpi(), dpi);
    const Vyrel& v = *vyrel_;
    v.Settle();
    ASSERT_EQ(v.FocusId(), Option(2));

    // Every stop as it looks without the focus, before any key is pressed.
    const std::set<int> stops = TabStops();
    Looks without;
    for (int id : stops) without[id] = Box(v, id);

    // One round: the first Tab turns the cues on as it leaves Option2, the
    // last one comes back to it.
    std::set<int> visited;
    for (size_t step = 0; step < stops.size(); ++step) {
      const int left = v.FocusId();
      v.TypeKey(VK_TAB);
      ASSERT_TRUE(WaitUntil([&] { return v.FocusId() != left; }, 2s)) << "Tab left the focus on " << left;
      const int at = v.FocusId();
      ASSERT_EQ(stops.count(at), 1u) << "Tab reached control " << at;
      visited.insert(at);
      ExpectShowsNoFocus(v, left, without[left], "control " + std::to_string(left) + " after Tab");
      ExpectShowsFocus(v, at, without[at], "control " + std::to_string(at));
      if (at == Check(1)) SaveClient(v, "focus-check1-" + std::to_string(dpi) + ".png");
      if (at == Option(2)) SaveClient(v, "focus-option2-" + std::to_string(dpi) + ".png");
      if (at == kCutLinesBox) SaveClient(v, "focus-cut-lines-" + std::to_string(dpi) + ".png");
      if (at == kRowJointField) SaveClient(v, "focus-row-joint-" + std::to_string(dpi) + ".png");
      if (at == Option(kFirstStaggerOption)) SaveClient(v, "focus-stagger-" + std::to_string(dpi) + ".png");
    }
    EXPECT_EQ(visited, stops);
    EXPECT_EQ(v.FocusId(), Option(2));

    // With the copy switch on (Space on it), the copy count field joins the round.
    ASSERT_TRUE(v.TypeTabTo(Check(22)));
    v.TypeKey(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return v.Enabled(Text(3)); }, 2s)) << "Space did not turn the copy switch on";
    v.Settle();
    const Picture text3 = Box(v, Text(3));
    ASSERT_TRUE(v.TypeTabTo(Text(3)));
    ExpectShowsFocus(v, Text(3), text3, "the copy count field");
    v.TypeKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return v.FocusId() != Text(3); }, 2s));
    ExpectShowsNoFocus(v, Text(3), text3, "the copy count field after Tab");
  }
}

// The mouse moves the focus without showing it; the keyboard then shows it.
TEST_F(FocusCue, HiddenAfterTheMouseShownAfterTheKeyboard) {
  StartAt(96);
  VYREL_REQUIRE_STARTED(*vyrel_);
  const Vyrel& v = *vyrel_;
  v.Settle();
  const Picture check7 = Box(v, Check(7));
  for (bool on : {true, false}) {
    v.MouseClick(Check(7));
    ASSERT_TRUE(WaitUntil([&] { return v.Checked(Check(7)) == on; }, 2s)) << "the click did not reach Check7";
    v.Settle();
  }
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  ASSERT_EQ(v.FocusId(), Check(7));
  ExpectShowsNoFocus(v, Check(7), check7, "Check7 focused by the mouse");

  v.TypeKey(VK_TAB, true);
  ASSERT_TRUE(WaitUntil([&] { return v.FocusId() == Check(6); }, 2s));
  v.TypeKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return v.FocusId() == Check(7); }, 2s));
  ExpectShowsFocus(v, Check(7), check7, "Check7 focused by Tab");
}

}  // namespace
}  // namespace e2e
