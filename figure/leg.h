// One leg of a drawing: the copies of the pattern along the line from a
// picked point towards the next, laid out from the dialog's entries.
#pragma once

#include <cstdint>
#include <optional>

#include "figure/figure.h"
#include "figure/leg_records.h"
#include "figure/switches.h"

namespace vyrel {

// The direction of the picked line and the step between neighbouring copies.
struct Direction {
  double angle = 0;  // DirectionAngle: degrees, counter-clockwise from +x, 0 to 360
  Point step;        // RepeatStep
};

// Turns the unsigned step (sx, sy) of the count step into the signed RepeatStep
// for the line's quadrant, and gives its DirectionAngle. A vertical line
// (dx == 0) gets exactly 90 or 270 and the step (0, +-w); otherwise the
// reference angle atan(|dy / dx|) in degrees is measured from the nearest
// horizontal. dx and dy must not both be 0; a NaN among them gives a NaN angle
// and step.
Direction ComputeDirection(double dx, double dy, double sx, double sy, double w);

// What a leg is laid out from: the entries of the dialog, read as numbers.
// Each further way of laying out a leg comes as a field of its own.
struct LegOptions {
  double width = 0;        // W as typed
  double height = 0;       // H as typed
  double typedCopies = 0;  // the copy count as typed, which copy mode takes
  SwitchStates switches{};  // the segments, the circle and the repetition mode
  int basePointChoice = kDefaultBasePoint;
  // Each straight line once: a side that neighbouring copies share written
  // once, and the lines that run on from copy to copy as one record each.
  bool joinLines = false;
};

// A leg laid out: the placed first copy, the step to the next, the plan of
// its copies' records and of the lines joined over them, and how many copies
// there are.
struct Leg {
  PointTable placed;
  Point step;
  LegPlan plan;
  double repeatCount = 0;      // RepeatCount, a fraction in copy mode
  std::int64_t copyCount = 0;  // the copies written: RepeatCount rounded up
};

// The leg from `from` to `to`, which are apart; nothing when a number of the
// leg's output would leave the range of doubles.
std::optional<Leg> LayOutLeg(const LegOptions& options, Point from, Point to);

}  // namespace vyrel
