// A leg as the core's tests lay it out and read its output.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "figure/leg.h"
#include "run/output_file.h"

namespace vyrel {

// The options of a leg of the segment slots (and 21, the circle) switched
// on, W x H, the base point choice, the ends, the joint and 線をまとめる, in
// the plain run's count (one typed copy, which copy mode alone takes).
inline LegOptions LegOptionsOf(std::initializer_list<int> slots, double w, double h, int base, Ends ends,
                               double joint, bool join) {
  SwitchStates switches{};
  for (int slot : slots) switches[static_cast<std::size_t>(slot)] = 1;
  return {w, h, 1, switches, base, ends, joint, join};
}

// The leg's whole output, item by item as the run writes it.
inline std::string LegOutput(const Leg& leg) {
  std::string text;
  NumberTextCache texts;
  const std::int64_t items = LegItemCount(leg.plan);
  if (items > 0) AppendLegItems(text, leg, 1, items, kBlockEnd, texts);
  return text;
}

}  // namespace vyrel
