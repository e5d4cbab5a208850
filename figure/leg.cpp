#include "figure/leg.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace vyrel {

namespace {

// Plain mode draws a last copy that the line reaches only in part once the
// line reaches a tenth of W into it: the count is floor(l / W + this).
constexpr double kPartCopyRoundUp = 0.9;

// Copy numbers up to 2^53 are whole doubles, so the loop condition and the
// copy offsets stay exact; a count beyond that could never be written anyway.
constexpr double kMaxRepeatCount = 9007199254740992.0;

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool AllFinite(const PointTable& points) {
  for (std::size_t i = 1; i <= 9; ++i) {
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
  }
  return true;
}

// The copy count of the copies written: the smallest whole k with k >= repeatCount.
double LastCopyNumber(double repeatCount) { return std::ceil(repeatCount); }

// True when every number that would go into temp.txt is an ordinary double.
// The placed points and the last copy's points bound every copy between them,
// since each copy is the first one moved by a multiple of the step.
bool PatternInRange(const PointTable& placed, double repeatCount, Point step,
                    const SwitchStates& switchStates, double w, double h, double angle) {
  if (!AllFinite(placed) || std::isnan(repeatCount)) return false;
  if (repeatCount >= 1) {
    if (repeatCount > kMaxRepeatCount) return false;
    const double n = LastCopyNumber(repeatCount) - 1;
    for (std::size_t i = 1; i <= 9; ++i) {
      if (!AllFinite({placed[i].x + step.x * n, placed[i].y + step.y * n})) return false;
    }
  }
  if (switchStates[kCircleSlot] == 1) {
    const Round round = CircleOrEllipse(w, h, angle);
    if (!AllFinite({round.radius, round.flatness, round.tilt})) return false;
  }
  return true;
}

// The step (sx, sy) between neighbouring copies W apart, both parts 0 or more:
// up the line when it is vertical, else along the angle a = atan(|dy / dx|).
Point UnsignedStep(double dx, double dy, double w) {
  if (dx == 0) return {0, w};
  const double a = std::atan(std::fabs(dy / dx));
  return {std::fabs(std::cos(a) * w), std::fabs(std::sin(a) * w)};
}

}  // namespace

Direction ComputeDirection(double dx, double dy, double sx, double sy, double w) {
  if (dx == 0 && dy > 0) return {90, {0, w}};
  if (dx == 0 && dy < 0) return {270, {0, -w}};
  const double pi = 4 * std::atan(1.0);
  const double referenceAngle = dx != 0 ? (std::atan(std::fabs(dy / dx)) * 180) / pi : 0;
  if (dx <= 0 && dy >= 0) return {180 - referenceAngle, {-sx, sy}};
  if (dx >= 0 && dy >= 0) return {referenceAngle, {sx, sy}};
  if (dx <= 0 && dy <= 0) return {180 + referenceAngle, {-sx, -sy}};
  if (dx >= 0 && dy <= 0) return {360 - referenceAngle, {sx, -sy}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {nan, {nan, nan}};
}

std::optional<Leg> LayOutLeg(const LegOptions& options, Point from, Point to) {
  const SwitchStates& switches = options.switches;
  double w = options.width;
  double h = options.height;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;

  // The count of copies and the unsigned step between them: uniform along
  // fits whole copies to the line, stretching or shrinking W.
  const double l = std::sqrt(dx * dx + dy * dy);
  double repeatCount;
  Point step;  // unsigned: the signs come with the direction
  if (switches[kAlongSlot] == 1) {
    repeatCount = std::floor(l / w + 0.5);
    // A line shorter than half the width still gets one copy, stretched or
    // shrunk to the line's length, rather than a division by zero.
    if (repeatCount == 0) repeatCount = 1;
    w = l / repeatCount;
    step = {std::fabs(dx) / repeatCount, std::fabs(dy) / repeatCount};
  } else {
    repeatCount = std::floor(l / w + kPartCopyRoundUp);
    step = UnsignedStep(dx, dy, w);
  }

  // Uniform across: the pattern becomes square.
  if (switches[kAcrossSlot] == 1) h = w;

  // Copy mode: the typed count, fraction and all, and the step for the
  // width as typed (the uniform modes are off).
  if (switches[kCopySlot] == 1) {
    repeatCount = options.typedCopies;
    step = UnsignedStep(dx, dy, w);
  }

  // The figure built, turned to the line's direction and placed on `from`.
  const Direction direction = ComputeDirection(dx, dy, step.x, step.y, w);
  Leg leg;
  leg.placed = PlaceFigure(BuildFramePoints(w, h, options.basePointChoice), options.basePointChoice,
                           from.x, from.y, direction.angle);
  leg.step = direction.step;
  leg.repeatCount = repeatCount;

  // Numbers beyond a double's range would reach the host as "inf" or "nan".
  if (!AllFinite({from.x, from.y, to.x, to.y, dx, dy, l, w, h, leg.step.x, leg.step.y}) ||
      !PatternInRange(leg.placed, repeatCount, leg.step, switches, w, h, direction.angle)) {
    return std::nullopt;
  }
  leg.copyCount = static_cast<std::int64_t>(LastCopyNumber(repeatCount));
  // The copies abut, one W apart, so that a line can run on from one into
  // the next.
  leg.plan = PlanLeg(switches, w, h, direction.angle, leg.copyCount, options.joinLines);
  return leg;
}

}  // namespace vyrel
