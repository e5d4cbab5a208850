#include "figure/leg.h"

#include <algorithm>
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

// Where the copies of a leg whose ends are cut begin, and how many there
// are: the first laid copy's left side `first` along the line and the count
// of copies, `pitch` apart, whose left side lies before the far end line.
struct CutLayout {
  double first = 0;
  double count = 0;
};

// The copies from `first`, `pitch` apart, that begin before the end line at
// `length` by more than `slack`.
double CopiesBefore(double length, double first, double pitch, double slack) {
  const double end = length - slack;
  if (!(first < end)) return 0;
  double count = std::floor((end - first) / pitch) + 1;
  // The quotient may round across a whole number either way.
  while (count > 1 && first + (count - 1) * pitch >= end) count = count - 1;
  while (first + count * pitch < end) count = count + 1;
  return count;
}

// 切断: the copies stay where the plain run lays them, from the first one's
// left side `start`. 振分: as many whole copies as fit, with their joints,
// centred between the end lines, and the piece of one more at each end when
// the rest leaves more than a joint there.
CutLayout LayOutCut(Ends ends, double length, double start, double w, double joint, double slack) {
  const double pitch = w + joint;
  if (ends == Ends::Cut) return {start, CopiesBefore(length, start, pitch, slack)};
  const double whole = std::floor((length + joint + slack) / pitch);
  const double rest = length - (whole * w + (whole - 1) * joint);
  const double first = rest / 2 > joint + slack ? rest / 2 - pitch : rest / 2;
  return {first, CopiesBefore(length, first, pitch, slack)};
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
  const double joint = options.joint;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;

  // The count of copies and the unsigned step between them: uniform along
  // fits whole copies and their joints to the line, stretching or shrinking W.
  const double l = std::sqrt(dx * dx + dy * dy);
  double repeatCount;
  Point step;  // unsigned: the signs come with the direction
  if (switches[kAlongSlot] == 1) {
    repeatCount = std::floor((l + joint) / (w + joint) + 0.5);
    // A line shorter than half the width still gets one copy, stretched or
    // shrunk to the line's length, rather than a division by zero; and no
    // more copies than leave each of them some width beside the joints.
    if (repeatCount == 0) repeatCount = 1;
    while (repeatCount > 1 && l - (repeatCount - 1) * joint <= 0) repeatCount = repeatCount - 1;
    if (joint == 0) {
      w = l / repeatCount;
      step = {std::fabs(dx) / repeatCount, std::fabs(dy) / repeatCount};
    } else {
      w = (l - (repeatCount - 1) * joint) / repeatCount;
      step = {std::fabs(dx) * ((w + joint) / l), std::fabs(dy) * ((w + joint) / l)};
    }
  } else {
    repeatCount = std::floor((l + joint) / (w + joint) + kPartCopyRoundUp);
    step = UnsignedStep(dx, dy, w + joint);
  }

  // Uniform across: the pattern becomes square.
  if (switches[kAcrossSlot] == 1) h = w;

  // Copy mode: the typed count, fraction and all, and the step for the
  // width as typed (the uniform modes are off).
  const bool copyMode = switches[kCopySlot] == 1;
  if (copyMode) {
    repeatCount = options.typedCopies;
    step = UnsignedStep(dx, dy, w + joint);
  }

  // The figure built, turned to the line's direction and placed on `from`.
  const Direction direction = ComputeDirection(dx, dy, step.x, step.y, w + joint);
  const PointTable frame = BuildFramePoints(w, h, options.basePointChoice);
  Leg leg;
  leg.placed = PlaceFigure(frame, options.basePointChoice, from.x, from.y, direction.angle);
  leg.step = direction.step;
  leg.repeatCount = repeatCount;

  // Numbers beyond a double's range would reach the host as "inf" or "nan".
  if (!AllFinite({from.x, from.y, to.x, to.y, dx, dy, l, w, h, joint, leg.step.x, leg.step.y})) {
    return std::nullopt;
  }

  // Cut ends: the copies counted and, for 振分, moved along the line so that
  // the first laid one begins where the layout puts it.
  if (!copyMode && options.ends != Ends::Plain) {
    Strip strip = StripAlong(from, direction.angle, 0, l, l + w + h + joint);
    const double start = Along(strip, leg.placed[1]);
    const CutLayout cut = LayOutCut(options.ends, l, start, w, joint, strip.slack);
    if (options.ends == Ends::Centred) {
      const double shift = cut.first - start;
      leg.placed = PlaceFigure(frame, options.basePointChoice, from.x + strip.along.x * shift,
                               from.y + strip.along.y * shift, direction.angle);
    }
    leg.repeatCount = cut.count;
    leg.cut = strip;
  }

  if (!PatternInRange(leg.placed, leg.repeatCount, leg.step, switches, w, h, direction.angle)) {
    return std::nullopt;
  }
  leg.copyCount = static_cast<std::int64_t>(LastCopyNumber(leg.repeatCount));
  // Lines run on from one copy into the next only where the copies abut,
  // one W apart: a joint leaves a gap between them.
  leg.plan = PlanLeg(switches, w, h, direction.angle, leg.copyCount, options.joinLines && joint == 0);
  return leg;
}

Leg LegOf(const PointTable& placedPoints, Point repeatStep, const LegPlan& plan) {
  Leg leg;
  leg.placed = placedPoints;
  leg.step = repeatStep;
  leg.plan = plan;
  leg.copyCount = plan.copyCount;
  leg.repeatCount = static_cast<double>(plan.copyCount);
  return leg;
}

void AppendLegCopy(std::string& copyBlock, const Leg& leg, std::int64_t k, NumberTextCache& texts) {
  const PointTable points = CopyFigure(leg.placed, k, leg.step);
  const CopyPlan& plan = CopyPlanOf(leg.plan, k);
  if (leg.cut && (k == 1 || k == leg.copyCount)) {
    AppendCutCopyBlock(copyBlock, points, plan, *leg.cut, texts);
  } else {
    AppendCopyBlock(copyBlock, points, plan, texts);
  }
}

std::int64_t CutCopyCount(const Leg& leg) { return leg.cut ? std::min<std::int64_t>(leg.copyCount, 2) : 0; }

std::size_t LongestLegCopy(const Leg& leg, std::size_t number) {
  const std::size_t whole = LongestCopyBlock(leg.plan, number);
  if (!leg.cut) return whole;
  return std::max({whole, LongestCutCopyBlock(leg.plan.first, number), LongestCutCopyBlock(leg.plan.last, number)});
}

double MostLegBytes(const Leg& leg, std::size_t number, std::size_t blockEnd) {
  double bytes = MostLegBytes(leg.plan, number, blockEnd);
  if (leg.cut && leg.copyCount > 0) {
    for (const CopyPlan* plan : {&leg.plan.first, &leg.plan.last}) {
      const std::size_t whole = LongestCopyBlock(*plan, number);
      const std::size_t cut = LongestCutCopyBlock(*plan, number);
      if (cut > whole) bytes += static_cast<double>(cut - whole);
      if (leg.copyCount == 1) break;
    }
  }
  return bytes;
}

double LegRecordCount(const Leg& leg) {
  double records = static_cast<double>(LegRecordCount(leg.plan));
  const std::int64_t cutCopies = CutCopyCount(leg);
  if (cutCopies == 0) return records;
  // The cut copies' records as written, in place of their whole ones: each
  // record is one line.
  NumberTextCache texts;
  std::string block;
  for (const std::int64_t k : {std::int64_t{1}, leg.copyCount}) {
    records -= static_cast<double>(CopyRecordCount(CopyPlanOf(leg.plan, k)));
    block.clear();
    AppendLegCopy(block, leg, k, texts);
    records += static_cast<double>(std::count(block.begin(), block.end(), '\n'));
    if (cutCopies == 1) break;
  }
  // The joined lines that the strip leaves out: those along the whole leg
  // and the pairs across the first and the last boundary, which reach into
  // the cut copies; every other pair lies between whole copies.
  const std::int64_t lines = JoinedLineCount(leg.plan);
  const auto pairs = static_cast<std::int64_t>(leg.plan.pairCount);
  const auto whole = static_cast<std::int64_t>(leg.plan.wholeLineCount);
  for (std::int64_t line = 1; line <= lines; ++line) {
    if (line > whole + pairs && line <= lines - pairs) line = lines - pairs + 1;
    const LineEnds ends = JoinedLineEnds(leg.plan, leg.placed, leg.step, line);
    if (!ClipSegment(*leg.cut, {ends.from, ends.to})) records -= 1;
  }
  return records;
}

}  // namespace vyrel
