#include "app/interlocks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <tuple>
#include <vector>

namespace vyrel::app {

void PrintTo(const RepetitionState& s, std::ostream* out) {
  *out << "{copy " << s.copy << ", along " << s.along << ", across " << s.across << ", uniform "
       << (s.uniformEnabled ? "enabled" : "locked") << ", count " << (s.copyCountEnabled ? "open" : "closed")
       << "}";
}

namespace {

// The user's click on the switch of a slot: a locked box takes none;
// otherwise its value turns over and its handler runs.
RepetitionState Click(RepetitionState s, std::size_t slot) {
  if (slot != kCopySlot && !s.uniformEnabled) return s;
  bool& box = slot == kCopySlot ? s.copy : slot == kAlongSlot ? s.along : s.across;
  box = !box;
  return Interlocked(s, slot);
}

// Copy mode off, as at start: the uniform switches enabled, the count closed.
RepetitionState Off(bool along = false, bool across = false) { return {false, along, across, true, false}; }
// Copy mode on: the uniform switches off and locked, the count open.
constexpr RepetitionState kCopying{true, false, false, false, true};

// Click by click from the start, each step from where the one before left.
TEST(Interlocks, ClickByClick) {
  const struct {
    const char* what;
    std::size_t slot;
    RepetitionState after;
  } steps[] = {
      {"uniform along on", kAlongSlot, Off(true)},
      {"uniform across on", kAcrossSlot, Off(true, true)},
      {"copy on: both uniform switches cleared and locked, the count open", kCopySlot, kCopying},
      {"a locked uniform-along switch takes no click", kAlongSlot, kCopying},
      {"nor the uniform-across switch", kAcrossSlot, kCopying},
      {"copy off: the uniform switches enabled again, and off", kCopySlot, Off()},
      {"uniform across alone, which the draw command refuses", kAcrossSlot, Off(false, true)},
      {"copy on clears it", kCopySlot, kCopying},
      {"copy off", kCopySlot, Off()},
      {"uniform along on: the copy switch stays as it was", kAlongSlot, Off(true)},
      {"uniform along off", kAlongSlot, Off()},
  };
  RepetitionState s;
  ASSERT_EQ(s, Off()) << "the start state";
  for (const auto& step : steps) {
    s = Click(s, step.slot);
    EXPECT_EQ(s, step.after) << step.what;
  }
}

// However the user clicks, copy mode never meets a uniform mode, the locks
// follow the copy switch alone, and the handlers of the uniform switches,
// which the copy switch's own runs as it clears them, change nothing.
TEST(Interlocks, NoClicksBringCopyModeTogetherWithAUniformMode) {
  const auto key = [](const RepetitionState& s) {
    return std::tuple{s.copy, s.along, s.across, s.uniformEnabled, s.copyCountEnabled};
  };
  std::set<std::tuple<bool, bool, bool, bool, bool>> seen{key(Off())};
  std::vector<RepetitionState> next{Off()};
  while (!next.empty()) {
    const RepetitionState s = next.back();
    next.pop_back();
    EXPECT_FALSE(s.copy && (s.along || s.across)) << ::testing::PrintToString(s);
    EXPECT_EQ(s.uniformEnabled, !s.copy) << ::testing::PrintToString(s);
    EXPECT_EQ(s.copyCountEnabled, s.copy) << ::testing::PrintToString(s);
    for (std::size_t slot : {kAlongSlot, kAcrossSlot}) {
      EXPECT_EQ(Interlocked(s, slot), s) << ::testing::PrintToString(s);
    }
    for (std::size_t slot : {kCopySlot, kAlongSlot, kAcrossSlot}) {
      const RepetitionState after = Click(s, slot);
      if (seen.insert(key(after)).second) next.push_back(after);
    }
  }
  EXPECT_EQ(seen.size(), 5u) << "copy on, and the four of the uniform switches with copy off";
}

}  // namespace
}  // namespace vyrel::app
