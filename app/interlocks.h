// The copy mode and the uniform modes exclude one another: the copy switch's
// handler keeps them apart by locking the switches of the other; and the
// entries that only some runs take. Plain values and functions, without a
// Win32 type, so that the native tests can hold them to a table; the window
// reads its controls into RepetitionState and sets them from what
// Interlocked gives, and sets the run's entries from RunEntriesOf.
#pragma once

#include <cstddef>

#include "figure/switches.h"

namespace vyrel::app {

// The switches of the repetition modes and the controls they lock.
struct RepetitionState {
  bool copy = false;              // Check22: copy mode
  bool along = false;             // Check23: uniform along
  bool across = false;            // Check24: uniform across
  bool uniformEnabled = true;     // Check23 and Check24 take clicks
  bool copyCountEnabled = false;  // Text3 takes the number of copies

  bool operator==(const RepetitionState&) const = default;
};

// The state once the switch of `slot` (kCopySlot, kAlongSlot or kAcrossSlot)
// has taken the value it has in `state` and its handler has run. The copy
// switch on opens the copy count field and clears and locks both uniform
// switches; off, it closes the field, whose text the window puts back to
// "1", and unlocks them, off. The copy switch itself is never locked, so the
// uniform switches' handlers change nothing, also when the copy switch's
// handler runs them by clearing their boxes.
constexpr RepetitionState Interlocked(RepetitionState state, std::size_t slot) {
  if (slot != kCopySlot) return state;
  state.copyCountEnabled = state.copy;
  state.uniformEnabled = !state.copy;
  if (state.copy) {
    state.along = false;
    state.across = false;
  }
  return state;
}

// The entries that only some runs take, which the window enables or not
// once, as it opens: 段数 where the count gives the rows (the two-point run
// and the path; over an area the third point gives them), and 角 along a
// path alone, where legs meet at corners (the area run reads its three
// points as a path too, but lays no legs along them). A disabled entry
// keeps its value, which the argument writes and reads as ever.
struct RunEntries {
  bool rowCountEnabled = true;
  bool cornersEnabled = false;

  bool operator==(const RunEntries&) const = default;
};
constexpr RunEntries RunEntriesOf(bool alongPath, bool overArea) {
  return {!overArea, alongPath && !overArea};
}

}  // namespace vyrel::app
