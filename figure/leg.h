// One leg of a drawing: the copies of the pattern along the line from a
// picked point towards the next, laid out from the dialog's entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "figure/figure.h"
#include "figure/leg_records.h"
#include "figure/strip.h"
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
  // How the copies end at the leg's two points; copy mode, whose count is
  // typed, lays them as ever.
  Ends ends = Ends::Plain;
  // The gap between neighbouring copies, 0 or more: the step between them
  // is W + joint in every mode.
  double joint = 0;
  // Each straight line once: a side that neighbouring copies share written
  // once, and the lines that run on from copy to copy as one record each;
  // only where the copies abut, with no joint between them.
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
  // The strip between the end lines through the leg's two points, when its
  // ends are cut: its first and its last copy are cut to it, the copies
  // between lie inside it whole.
  std::optional<Strip> cut;
};

// The leg of the plan's copies of the placed figure, each repeatStep from the
// last, its ends not cut: a leg laid out elsewhere, as the benchmarks and
// tests lay theirs.
Leg LegOf(const PointTable& placedPoints, Point repeatStep, const LegPlan& plan);

// The leg from `from` to `to`, which are apart; nothing when a number of the
// leg's output would leave the range of doubles.
//
// Plain, copy k's left side lies (k - 1) * (W + joint) along from where the
// base point choice puts the first one, and the copies reach the direction
// point as the design counts them (uniform along: fill the line exactly).
// Cut, the same copies from the first up to the last that begins before the
// direction point's end line, cut to the strip between the end lines. Centred,
// the copies shifted so that as many whole ones as fit lie centred between
// the end lines, and one more at each end, cut, when the rest leaves more
// than the joint there.
std::optional<Leg> LayOutLeg(const LegOptions& options, Point from, Point to);

// Appends copy k's block (1 to copyCount) under its plan (CopyPlanOf): the
// first and the last cut to the leg's strip when its ends are cut, every
// other copy whole.
void AppendLegCopy(std::string& copyBlock, const Leg& leg, std::int64_t k, NumberTextCache& texts);

// The copies of the leg that are cut: its first and its last, when its ends
// are cut (one, when it has one copy); else none.
std::int64_t CutCopyCount(const Leg& leg);

// The most characters a copy's block of the leg can have when no number's
// text is longer than `number`, under any of its plans, cut or not.
std::size_t LongestLegCopy(const Leg& leg, std::size_t number);

// The most bytes the leg's whole output can take when no number's text is
// longer than `number`, each block followed by blockEnd bytes: MostLegBytes
// of its plan, and what cutting can add to its first and last copy (a circle
// that becomes two arcs).
double MostLegBytes(const Leg& leg, std::size_t number, std::size_t blockEnd);

// The records the leg writes: its copies' and its joined lines, of the cut
// copies and of the joined lines that the strip cuts what it keeps.
double LegRecordCount(const Leg& leg);

}  // namespace vyrel
