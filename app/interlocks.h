// The copy mode and the uniform modes exclude one another: the copy switch's
// handler keeps them apart by locking the switches of the other. Plain values
// and one function, without a Win32 type, so that the native tests can hold
// it to a table; the window reads its controls into RepetitionState and sets
// them from what Interlocked gives.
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

}  // namespace vyrel::app
