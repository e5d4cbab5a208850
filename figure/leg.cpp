#include "figure/leg.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "figure/joins.h"

namespace vyrel {

// ---- Laying a leg out ----------------------------------------------------

namespace {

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

// Whether the leg's records may print as of no length (below).
bool FindMayPrintAlike(const Leg& leg);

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

// How many copies a mode lays along the line, how wide each is, and the
// unsigned step between them (the signs come with the direction).
struct Count {
  double repeatCount = 0;
  double w = 0;
  Point step;
};

// The plain run: whole copies W + joint apart, and a last one that the line
// reaches a tenth of W into.
Count CountPlain(double l, double dx, double dy, double w, double joint) {
  return {PlainCount(l, w, joint), w, UnsignedStep(dx, dy, w + joint)};
}

// Uniform along: whole copies and their joints fill the line exactly,
// stretching or shrinking W. A line shorter than half the width still gets
// one copy, stretched or shrunk to the line's length, rather than a division
// by zero; and no more copies than leave each of them some width beside the
// joints.
Count CountUniformAlong(double l, double dx, double dy, double w, double joint) {
  double repeatCount = std::floor((l + joint) / (w + joint) + 0.5);
  if (repeatCount == 0) repeatCount = 1;
  while (repeatCount > 1 && l - (repeatCount - 1) * joint <= 0) repeatCount = repeatCount - 1;
  if (joint == 0) {
    return {repeatCount, l / repeatCount, {std::fabs(dx) / repeatCount, std::fabs(dy) / repeatCount}};
  }
  const double stretched = (l - (repeatCount - 1) * joint) / repeatCount;
  return {repeatCount, stretched,
          {std::fabs(dx) * ((stretched + joint) / l), std::fabs(dy) * ((stretched + joint) / l)}};
}

// Copy mode: the typed count, fraction and all, and the step for the width
// (the uniform modes are off).
Count CountTyped(double typedCopies, double dx, double dy, double w, double joint) {
  return {typedCopies, w, UnsignedStep(dx, dy, w + joint)};
}

Count CountCopies(const LegOptions& options, double l, double dx, double dy) {
  const SwitchStates& switches = options.switches;
  Count count = switches[kAlongSlot] == 1 ? CountUniformAlong(l, dx, dy, options.width, options.joint)
                                          : CountPlain(l, dx, dy, options.width, options.joint);
  if (switches[kCopySlot] == 1) count = CountTyped(options.typedCopies, dx, dy, count.w, options.joint);
  return count;
}

// 切断: the copies stay where the plain run lays them, from the first one's
// left side `start`, up to the last that begins before the far end line.
CutLayout CutAtDirectionPoint(double length, double start, double pitch, double slack) {
  return {start, CopiesBefore(length, start, pitch, slack)};
}

}  // namespace

// 振分, as tilers lay it: the whole copies centred between the end lines, a
// joint between each end piece and the whole copies, the two pieces alike
// and none under half a copy. With the pitch p = W + joint, n whole copies
// and their joints take n W + (n - 1) joint of the leg's length L; of the
// rest R = L - (n W + (n - 1) joint) each end gets half, a joint and a
// piece of e = R / 2 - joint. The count:
// - The most whole copies that fit, n1 = floor((L + joint) / p), with the
//    rest R1 = L + joint - n1 p, from 0 up to p. When R1 is at most two
//    joints they are the count: no piece, a gap of R1 / 2 at each end, at
//    most a joint (604.5 with tiles of 300 and a joint of 3: n1 = 2,
//    R1 = 1.5, 0.75 at each end; without a joint only an exact fit).
// - Else one whole copy fewer, n1 - 1: its rest is R1 + p, each piece
//    e = (R1 + W - joint) / 2. Since 2 joint < R1 < p, that piece lies
//    between (W + joint) / 2 and W: at least half a copy and at most a whole
//    one, and the only count that gives such pieces (n1 leaves under
//    (W - joint) / 2, n1 - 2 more than W + joint). With n1 = 1 it is no whole
//    copy: two pieces of (L - joint) / 2 with a joint between them.
//    With tiles of 300 and a joint of 3: the wall of 2,150 has n1 = 7 and
//    R1 = 32, so six whole tiles and pieces of (32 + 297) / 2 = 164.5;
//    2,127 has R1 = 9, six whole and 153; 400 has n1 = 1 and R1 = 100, two
//    pieces of 198.5.
// - The count whose pieces come nearest to half, where no count gives
//    pieces of half a copy to a whole one, is never needed: the pieces step
//    by p / 2 from count to count, more than the W / 2 that they may span,
//    so a joint can make a length skip that span, but only where n1's rest is
//    at most a joint (604.5: n1 - 1 leaves 149.25 and n1 - 2 300.75), and
//    there the first rule has taken it.
// - n1 = 0, a leg shorter than a copy: one copy centred on the leg, cut at
//    both end lines, a piece of L (250).
// The slack counts a copy that reaches an ulp past an end line as fitting.
CutLayout CentreBetweenEndLines(double length, double w, double joint, double slack) {
  const double pitch = w + joint;
  const double whole = std::floor((length + joint + slack) / pitch);
  const double rest = length - (whole * w + (whole - 1) * joint);
  double first = rest / 2;
  if (whole < 1) {
    first = (length - w) / 2;
  } else if (rest / 2 > joint + slack) {
    const double fewer = whole - 1;
    first = (length - (fewer * w + (fewer - 1) * joint)) / 2 - pitch;
  }
  return {first, CopiesBefore(length, first, pitch, slack)};
}

namespace {

// Cuts the leg's ends at the end lines through `from` and the point `l`
// along: counts its copies anew and, for 振分, moves them along the line so
// that the first laid one begins where the layout puts it.
void CutEnds(Leg& leg, Ends ends, const PointTable& frame, int basePointChoice, Point from, double angle,
             double l, double w, double h, double joint) {
  // Whatever is clipped lies within W + H of the end lines, whatever the
  // joint: the strip's slack follows the leg and the pattern alone.
  const Region strip = StripAlong(from, angle, 0, l, l + w + h, w);
  const HalfPlane& nearEnd = strip.planes[0];
  const double start = Along(nearEnd, leg.placed[1]);
  const CutLayout cut = ends == Ends::Cut ? CutAtDirectionPoint(l, start, w + joint, strip.slack)
                                          : CentreBetweenEndLines(l, w, joint, strip.slack);
  if (ends == Ends::Centred) {
    const double shift = cut.first - start;
    leg.placed = PlaceFigure(frame, basePointChoice, from.x + nearEnd.along.x * shift,
                             from.y + nearEnd.along.y * shift, angle);
  }
  leg.repeatCount = cut.count;
  leg.cut = strip;
  // Only the first and the last copy can reach past an end line square to
  // the line: the copies are no wider than a step apart.
  leg.cutHead = 1;
  leg.cutTail = 1;
}

}  // namespace

double PlainCount(double length, double w, double joint) {
  // A last copy that the line reaches only in part is drawn once the line
  // reaches a tenth of W into it.
  constexpr double kPartCopyRoundUp = 0.9;
  return std::floor((length + joint) / (w + joint) + kPartCopyRoundUp);
}

double CopiesBefore(double length, double first, double pitch, double slack) {
  const double end = length - slack;
  if (!(first < end)) return 0;
  double count = std::floor((end - first) / pitch) + 1;
  // The quotient may round across a whole number either way.
  while (count > 1 && first + (count - 1) * pitch >= end) count = count - 1;
  while (first + count * pitch < end) count = count + 1;
  return count;
}

Direction ComputeDirection(double dx, double dy, double sx, double sy, double w) {
  if (dx == 0 && dy > 0) return {90, {0, w}};
  if (dx == 0 && dy < 0) return {270, {0, -w}};
  const double referenceAngle = dx != 0 ? Degrees(std::atan(std::fabs(dy / dx))) : 0;
  if (dx <= 0 && dy >= 0) return {180 - referenceAngle, {-sx, sy}};
  if (dx >= 0 && dy >= 0) return {referenceAngle, {sx, sy}};
  if (dx <= 0 && dy <= 0) return {180 + referenceAngle, {-sx, -sy}};
  if (dx >= 0 && dy <= 0) return {360 - referenceAngle, {sx, -sy}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {nan, {nan, nan}};
}

std::optional<Leg> LayOutLeg(const LegOptions& options, Point from, Point to) {
  const SwitchStates& switches = options.switches;
  const double joint = options.joint;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double l = std::sqrt(dx * dx + dy * dy);
  const Count count = CountCopies(options, l, dx, dy);
  const double w = count.w;
  // Uniform across: the pattern becomes square.
  const double h = switches[kAcrossSlot] == 1 ? w : options.height;

  // The figure built, turned to the line's direction and placed on `from`.
  const Direction direction = ComputeDirection(dx, dy, count.step.x, count.step.y, w + joint);
  const PointTable frame = BuildFramePoints(w, h, options.basePointChoice);
  Leg leg;
  leg.placed = PlaceFigure(frame, options.basePointChoice, from.x, from.y, direction.angle);
  leg.step = direction.step;
  leg.repeatCount = count.repeatCount;
  leg.width = w;
  leg.height = h;
  leg.angle = direction.angle;

  // Numbers beyond a double's range would reach the host as "inf" or "nan".
  if (!AllFinite({from.x, from.y, to.x, to.y, dx, dy, l, w, h, joint, leg.step.x, leg.step.y})) {
    return std::nullopt;
  }
  // Copy mode, whose count is typed, ignores the ends.
  if (switches[kCopySlot] != 1 && options.ends != Ends::Plain) {
    CutEnds(leg, options.ends, frame, options.basePointChoice, from, direction.angle, l, w, h, joint);
  }
  if (!PatternInRange(leg.placed, leg.repeatCount, leg.step, switches, w, h, direction.angle)) {
    return std::nullopt;
  }
  leg.copyCount = static_cast<std::int64_t>(LastCopyNumber(leg.repeatCount));
  // Lines run on from one copy into the next only where the copies abut,
  // one W apart: a joint leaves a gap between them.
  leg.plan = PlanLeg(switches, w, h, direction.angle, leg.copyCount, options.joinLines && joint == 0);
  if (leg.cut) leg.closing = {options.cutLines, options.cutLines && options.joinLines};
  leg.mayPrintAlike = FindMayPrintAlike(leg);
  return leg;
}

void KeepCopies(Leg& leg, const LegOptions& options, Point from, Point to, std::int64_t firstCopy,
                std::int64_t lastCopy) {
  assert(firstCopy <= lastCopy);
  // The width, height and direction the leg was laid out with, by the same
  // formulas.
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double l = std::sqrt(dx * dx + dy * dy);
  const Count count = CountCopies(options, l, dx, dy);
  const double w = count.w;
  const double h = options.switches[kAcrossSlot] == 1 ? w : options.height;
  const Direction direction = ComputeDirection(dx, dy, count.step.x, count.step.y, w + options.joint);
  if (firstCopy != 1) leg.placed = CopyFigure(leg.placed, firstCopy, leg.step);
  leg.copyCount = lastCopy - firstCopy + 1;
  leg.repeatCount = static_cast<double>(leg.copyCount);
  leg.plan = PlanLeg(options.switches, w, h, direction.angle, leg.copyCount,
                     options.joinLines && options.joint == 0);
  leg.mayPrintAlike = FindMayPrintAlike(leg);
}

Leg LegOf(const PointTable& placedPoints, Point repeatStep, const LegPlan& plan) {
  Leg leg;
  leg.placed = placedPoints;
  leg.step = repeatStep;
  leg.plan = plan;
  leg.copyCount = plan.copyCount;
  leg.repeatCount = static_cast<double>(plan.copyCount);
  leg.mayPrintAlike = FindMayPrintAlike(leg);
  return leg;
}

// ---- Its plan, its copies and its items ----------------------------------

namespace {

bool On(const SwitchStates& switchStates, int slot) {
  return slot != 0 && switchStates[static_cast<std::size_t>(slot)] == 1;
}

// Whether slot s, switched on, is written in a copy of a joined leg with a
// copy before it and a copy after it as given: not when it goes on into the
// next copy, nor when it carries on a line of the copy before or lies on one
// of its segments.
bool WrittenInCopy(const SwitchStates& switchStates, std::size_t s, bool hasBefore,
                   bool hasAfter) {
  const SegmentJoins& joins = kSegmentJoins;
  if (hasAfter && On(switchStates, joins.continuesInto[s])) return false;
  if (hasBefore && On(switchStates, joins.continuedFrom[s])) return false;
  if (hasBefore && On(switchStates, joins.liesOn[s])) return false;
  return true;
}

CopyPlan PlanJoinedCopy(const SwitchStates& switchStates, double w, double h,
                        double directionAngle, bool hasBefore, bool hasAfter) {
  SwitchStates kept = switchStates;
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    if (kept[s] == 1 && !WrittenInCopy(switchStates, s, hasBefore, hasAfter)) kept[s] = 0;
  }
  return PlanCopyBlock(kept, w, h, directionAngle);
}

// Whether a copy under the plan can write a block: a block that keeps no
// record writes nothing, not even its block end, so a copy of a joined leg
// whose every record has gone into joined lines is left out.
bool WritesBlock(const CopyPlan& plan) { return CopyRecordCount(plan) > 0; }

// Segments whose ends differ by this much of the coordinates they join, or
// less, in x and in y alike, may have ends whose texts are alike:
// FormatNumber's 15 digits tell apart numbers 1e-14 of their size apart; a
// tenfold margin.
constexpr double kMayPrintAlike = 1e-13;

// Whether a whole copy's segment or an uncut joined line of the leg may
// print as a record of no length: when the shortest of them, as placed (the
// larger of its two coordinates' differences), is at most kMayPrintAlike of
// the largest coordinate the copies reach. A cut
// copy and a cut joined line are written whenever they are counted, so
// their pieces need no such bound.
bool FindMayPrintAlike(const Leg& leg) {
  if (leg.copyCount < 1) return false;
  const PointTable last = CopyFigure(leg.placed, leg.copyCount, leg.step);
  double largest = 0;
  for (std::size_t i = 1; i <= 9; ++i) {
    largest = std::max({largest, std::fabs(leg.placed[i].x), std::fabs(leg.placed[i].y), std::fabs(last[i].x),
                        std::fabs(last[i].y)});
  }
  double shortest = std::numeric_limits<double>::infinity();
  const auto length = [](Point a, Point b) { return std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)); };
  for (const CopyPlan* plan : {&leg.plan.first, &leg.plan.between, &leg.plan.last}) {
    for (std::size_t n = 0; n < plan->segmentCount; ++n) {
      const Segment seg = plan->segments[n];
      shortest = std::min(shortest, length(leg.placed[static_cast<std::size_t>(seg.from)],
                                           leg.placed[static_cast<std::size_t>(seg.to)]));
    }
  }
  // The lines along the whole leg and the pairs across its first boundary:
  // the pairs across every other boundary are these moved on.
  const std::int64_t shapes = std::min<std::int64_t>(
      JoinedLineCount(leg.plan), static_cast<std::int64_t>(leg.plan.wholeLineCount + leg.plan.pairCount));
  for (std::int64_t line = 1; line <= shapes; ++line) {
    const PlacedSegment ends = JoinedLineEnds(leg, line);
    shortest = std::min(shortest, length(ends.from, ends.to));
  }
  return !(shortest > kMayPrintAlike * largest);
}

// The texts of joined line n's ends as written, clipped to the leg's strip
// when its ends are cut; nothing when it is left out, outside the strip or
// of no length once printed.
struct LineTexts {
  PointText from;
  PointText to;
};
std::optional<LineTexts> KeptJoinedLine(const Leg& leg, std::int64_t line, NumberTextCache& texts) {
  PlacedSegment ends = JoinedLineEnds(leg, line);
  if (leg.cut) {
    const std::optional<PlacedSegment> inside = ClipSegment(*leg.cut, ends);
    if (!inside) return std::nullopt;
    ends = *inside;
  }
  const LineTexts kept{TextOf(ends.from, texts), TextOf(ends.to, texts)};
  if (PrintAlike(kept.from, kept.to)) return std::nullopt;
  return kept;
}

// Whether the joined lines' block keeps a record, and so ends with a block
// end; as a rule the first line is kept.
bool KeepsJoinedLine(const Leg& leg) {
  NumberTextCache texts;
  const std::int64_t lines = JoinedLineCount(leg.plan);
  for (std::int64_t line = 1; line <= lines; ++line) {
    if (KeptJoinedLine(leg, line, texts)) return true;
  }
  return false;
}

// How many of the leg's copies each plan serves: copy 1, the copies between,
// the last copy.
struct CopiesPerPlan {
  std::int64_t first, between, last;
};

CopiesPerPlan CountCopies(const LegPlan& leg) {
  const std::int64_t n = leg.copyCount;
  return {std::min<std::int64_t>(n, 1), std::max<std::int64_t>(n - 2, 0), n >= 2 ? 1 : 0};
}

// The records of copies 1 to k, every copy whole.
std::int64_t CopiesRecordCount(const LegPlan& leg, std::int64_t k) {
  const std::int64_t n = leg.copyCount;
  const std::int64_t between = std::clamp<std::int64_t>(k - 1, 0, std::max<std::int64_t>(n - 2, 0));
  return std::min<std::int64_t>(k, 1) * static_cast<std::int64_t>(CopyRecordCount(leg.first)) +
         between * static_cast<std::int64_t>(CopyRecordCount(leg.between)) +
         (n >= 2 && k == n ? 1 : 0) * static_cast<std::int64_t>(CopyRecordCount(leg.last));
}

// Every record of the leg, its copies whole and its joined lines uncut.
std::int64_t UncutRecordCount(const LegPlan& leg) {
  return CopiesRecordCount(leg, leg.copyCount) + JoinedLineCount(leg);
}

// The most characters a copy's block can have under any of the leg's plans,
// uncut.
std::size_t LongestUncutCopy(const LegPlan& leg, std::size_t number) {
  return std::max({LongestCopyBlock(leg.first, number), LongestCopyBlock(leg.between, number),
                   LongestCopyBlock(leg.last, number)});
}

// The lines that close copy k's cut, when CutOf clips it and the leg closes
// its cuts: one along each end line it crosses.
std::size_t ClosingLineCount(const Leg& leg, std::int64_t k) {
  const Region* cut = CutOf(leg, k);
  if (!cut || !leg.closing.closed) return 0;
  return CutLinesOf(*cut, CopyFigure(leg.placed, k, leg.step)).count;
}

// The most characters copy k's block can have: clipped, when CutOf clips it,
// a round may become two arcs, and its cut may be closed.
std::size_t LongestCopy(const Leg& leg, std::int64_t k, std::size_t number) {
  const CopyPlan& plan = CopyPlanOf(leg.plan, k);
  const std::size_t whole = LongestCopyBlock(plan, number);
  const Region* cut = CutOf(leg, k);
  return cut ? std::max(whole, LongestCutCopyBlock(plan, *cut, number, ClosingLineCount(leg, k))) : whole;
}

// The most bytes of the leg's output, every copy whole and every joined line
// uncut.
double MostUncutBytes(const LegPlan& leg, std::size_t number, std::size_t blockEnd) {
  // Not joined, the three plans are one and there are no joined lines.
  const auto most = [&](const CopyPlan& plan, std::int64_t copies) {
    const std::size_t block = LongestCopyBlock(plan, number) + (WritesBlock(plan) ? blockEnd : 0);
    return static_cast<double>(copies) * static_cast<double>(block);
  };
  const CopiesPerPlan copies = CountCopies(leg);
  const std::int64_t lines = JoinedLineCount(leg);
  const double joinedBytes =
      lines > 0 ? static_cast<double>(lines) * static_cast<double>(SegmentRecordSize(number)) +
                      static_cast<double>(blockEnd)
                : 0;
  return most(leg.first, copies.first) + most(leg.between, copies.between) +
         most(leg.last, copies.last) + joinedBytes;
}

// The mean of size(k) over a thousand or so of the items 1 to count, times
// count: a coordinate's text is as long as its value has digits, and a row
// of copies may have short texts at a regular spacing (0.001 * k), which a
// few samples would miss or meet too often. Each of 1024 equal parts of the
// items gives one, at its own place within the part, by the golden ratio, so
// that no spacing of the run can line up with them; up to 1024 items each.
template <class Size>
double SpreadEstimate(std::int64_t count, Size size) {
  constexpr std::int64_t kParts = 1024;
  if (count < 1) return 0;
  const std::int64_t parts = std::min(count, kParts);
  double bytes = 0;
  for (std::int64_t i = 0; i < parts; ++i) {
    const double place = static_cast<double>(i) * 0.6180339887498949;
    const double within = place - std::floor(place);
    const double items = static_cast<double>(count) / static_cast<double>(parts);
    const auto k = std::min(count, 1 + static_cast<std::int64_t>((static_cast<double>(i) + within) * items));
    bytes += size(k);
  }
  return bytes / static_cast<double>(parts) * static_cast<double>(count);
}

// The most items of a leg whose records may print as of no length that are
// counted by writing each of them, about a second's work; beyond, they are
// counted from samples.
constexpr std::int64_t kMostItemsTallied = std::int64_t{1} << 20;

// The records of the leg and the most bytes they can take, each record as
// wide as its kind can be when no number's text is longer than `number`,
// found by writing every copy and every joined line: for a leg whose
// records may print as of no length, which only writing tells apart.
struct Tally {
  double records = 0;
  double mostBytes = 0;
};
Tally TallyByWriting(const Leg& leg, std::size_t number, std::size_t blockEnd) {
  Tally tally;
  NumberTextCache texts;
  std::string block;
  for (std::int64_t k = 1; k <= leg.copyCount; ++k) {
    block.clear();
    AppendLegCopy(block, leg, k, texts);
    if (block.empty()) continue;
    for (std::size_t at = 0; at < block.size(); at = block.find('\n', at) + 1) {
      tally.records += 1;
      // A round as wide as its widest record, an ellipse's arc.
      tally.mostBytes += static_cast<double>(block[at] == 'c' ? EllipseArcRecordSize(number) : SegmentRecordSize(number));
    }
    tally.mostBytes += static_cast<double>(blockEnd);
  }
  const std::int64_t lines = JoinedLineCount(leg.plan);
  bool anyLine = false;
  for (std::int64_t line = 1; line <= lines; ++line) {
    if (!KeptJoinedLine(leg, line, texts)) continue;
    anyLine = true;
    tally.records += 1;
    tally.mostBytes += static_cast<double>(SegmentRecordSize(number));
  }
  if (anyLine) tally.mostBytes += static_cast<double>(blockEnd);
  return tally;
}

// About how many records the leg writes, from a thousand or so of its
// copies and of its joined lines written (SpreadEstimate).
double SampledRecordCount(const Leg& leg) {
  NumberTextCache texts;
  std::string block;
  const double copies = SpreadEstimate(leg.copyCount, [&](std::int64_t k) {
    block.clear();
    AppendLegCopy(block, leg, k, texts);
    return static_cast<double>(std::count(block.begin(), block.end(), '\n'));
  });
  const double lines = SpreadEstimate(JoinedLineCount(leg.plan), [&](std::int64_t n) {
    return KeptJoinedLine(leg, n, texts) ? 1.0 : 0.0;
  });
  return copies + lines;
}

// The most items of a run of cut copies (or of the joined lines across
// their boundaries) that the counts write and the bounds take one by one:
// those of a leg's ends or of a row of a few thousand copies. Beyond, the
// items near either end of the run are still taken one by one, where an
// end line or a slanted cut may cross them as it crosses no other, and the
// ones between, which a line along the leg cuts alike as a rule, from
// samples (SpreadEstimate) or by the plan they share.
constexpr std::int64_t kMostItemsOneByOne = 4096;

// The sum of f(i) over the items first to last: exactly up to
// kMostItemsOneByOne of them, else the ends exactly and the rest about.
template <class F>
double SumOverItems(std::int64_t first, std::int64_t last, F f) {
  const std::int64_t count = last - first + 1;
  double sum = 0;
  if (count <= kMostItemsOneByOne) {
    for (std::int64_t i = first; i <= last; ++i) sum += f(i);
    return sum;
  }
  constexpr std::int64_t ends = kMostItemsOneByOne / 2;
  for (std::int64_t i = 0; i < ends; ++i) sum += f(first + i) + f(last - i);
  return sum + std::round(SpreadEstimate(count - 2 * ends, [&](std::int64_t k) { return f(first + ends + k - 1); }));
}

// The inclusive lines of a region, each of which may close a cut copy.
std::size_t InclusivePlaneCount(const Region& region) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < region.count; ++i) count += region.planes[i].inclusive ? 1 : 0;
  return count;
}

// What the copies of a range that CutOf clips can take beyond their whole
// blocks, when no number's text is longer than `number`: `extra`, the sum of
// what cutting can add to each (a round become arcs, the lines closing the
// cut), and `longest`, the most a copy's block of them can have, cut or
// not. Copy by copy up to kMostItemsOneByOne copies; beyond, by the plans
// the copies share, each closed along every inclusive line of the region.
struct RangeBound {
  double extra = 0;
  std::size_t longest = 0;
};
RangeBound BoundCutRange(const Leg& leg, CopyRange range, std::size_t number) {
  RangeBound bound;
  if (range.last - range.first + 1 <= kMostItemsOneByOne) {
    for (std::int64_t k = range.first; k <= range.last; ++k) {
      const std::size_t whole = LongestCopyBlock(CopyPlanOf(leg.plan, k), number);
      const std::size_t longest = LongestCopy(leg, k, number);
      bound.extra += static_cast<double>(longest - whole);
      bound.longest = std::max(bound.longest, longest);
    }
    return bound;
  }
  const std::int64_t n = leg.copyCount;
  const std::size_t closing = leg.closing.closed ? InclusivePlaneCount(*leg.cut) : 0;
  const std::int64_t first = range.first == 1 ? 1 : 0;
  const std::int64_t last = range.last == n && n >= 2 ? 1 : 0;
  const auto add = [&](const CopyPlan& plan, std::int64_t copies) {
    if (copies == 0) return;
    const std::size_t whole = LongestCopyBlock(plan, number);
    const std::size_t longest = std::max(whole, LongestCutCopyBlock(plan, *leg.cut, number, closing));
    bound.extra += static_cast<double>(copies) * static_cast<double>(longest - whole);
    bound.longest = std::max(bound.longest, longest);
  };
  add(leg.plan.first, first);
  add(leg.plan.last, last);
  add(leg.plan.between, range.last - range.first + 1 - first - last);
  return bound;
}

}  // namespace

LegPlan PlanLeg(const SwitchStates& switchStates, double w, double h, double directionAngle,
                std::int64_t copyCount, bool joinLines) {
  LegPlan leg;
  leg.copyCount = copyCount;
  leg.joined = joinLines && copyCount >= 2;
  if (!leg.joined) {
    leg.first = PlanCopyBlock(switchStates, w, h, directionAngle);
    leg.between = leg.first;
    leg.last = leg.first;
    return leg;
  }
  leg.first = PlanJoinedCopy(switchStates, w, h, directionAngle, false, true);
  leg.between = PlanJoinedCopy(switchStates, w, h, directionAngle, true, true);
  leg.last = PlanJoinedCopy(switchStates, w, h, directionAngle, true, false);
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    const int t = kSegmentJoins.continuesInto[s];
    if (!On(switchStates, static_cast<int>(s)) || !On(switchStates, t)) continue;
    const Segment line{SegmentTable[s].from, SegmentTable[static_cast<std::size_t>(t)].to};
    if (static_cast<std::size_t>(t) == s) {
      leg.wholeLines[leg.wholeLineCount++] = line;
    } else {
      leg.pairs[leg.pairCount++] = line;
    }
  }
  return leg;
}

const CopyPlan& CopyPlanOf(const LegPlan& leg, std::int64_t k) {
  assert(k >= 1 && k <= leg.copyCount);
  if (k == 1) return leg.first;
  return k == leg.copyCount ? leg.last : leg.between;
}

std::size_t CopyRecordCount(const CopyPlan& plan) {
  return plan.segmentCount + (plan.shape != CopyPlan::Shape::None ? 1 : 0);
}

std::int64_t JoinedLineCount(const LegPlan& leg) {
  if (!leg.joined) return 0;
  return static_cast<std::int64_t>(leg.wholeLineCount) +
         (leg.copyCount - 1) * static_cast<std::int64_t>(leg.pairCount);
}

std::int64_t LegItemCount(const LegPlan& leg) { return leg.copyCount + JoinedLineCount(leg); }

double LegProgress(const LegPlan& leg, std::int64_t item) {
  assert(item >= 0 && item <= LegItemCount(leg));
  const std::int64_t records = UncutRecordCount(leg);
  if (!leg.joined || records == 0) return static_cast<double>(std::min(item, leg.copyCount));
  const std::int64_t written = item <= leg.copyCount
                                   ? CopiesRecordCount(leg, item)
                                   : CopiesRecordCount(leg, leg.copyCount) + (item - leg.copyCount);
  return static_cast<double>(leg.copyCount) * (static_cast<double>(written) / static_cast<double>(records));
}

PlacedSegment JoinedLineEnds(const Leg& leg, std::int64_t line) {
  const LegPlan& plan = leg.plan;
  assert(line >= 1 && line <= JoinedLineCount(plan));
  const auto wholeLines = static_cast<std::int64_t>(plan.wholeLineCount);
  if (line <= wholeLines) {
    const Segment seg = plan.wholeLines[static_cast<std::size_t>(line - 1)];
    return {CopyPoint(leg.placed, seg.from, 1, leg.step), CopyPoint(leg.placed, seg.to, plan.copyCount, leg.step)};
  }
  // Pair n of the pairs, counted from 0: the boundary after copy k.
  const std::int64_t n = line - wholeLines - 1;
  const auto pairs = static_cast<std::int64_t>(plan.pairCount);
  const Segment seg = plan.pairs[static_cast<std::size_t>(n % pairs)];
  const std::int64_t k = 1 + n / pairs;
  return {CopyPoint(leg.placed, seg.from, k, leg.step), CopyPoint(leg.placed, seg.to, k + 1, leg.step)};
}

// ---- The cut ----------------------------------------------------------------

const Region* CutOf(const Leg& leg, std::int64_t k) {
  assert(k >= 1 && k <= leg.copyCount);
  if (!leg.cut) return nullptr;
  return leg.cutEvery || k <= leg.cutHead || k > leg.copyCount - leg.cutTail ? &*leg.cut : nullptr;
}

CutCopies CutCopiesOf(const Leg& leg) {
  CutCopies cut;
  const std::int64_t n = leg.copyCount;
  if (n < 1 || !leg.cut) return cut;
  const std::int64_t head = leg.cutEvery ? n : std::clamp<std::int64_t>(leg.cutHead, 0, n);
  const std::int64_t tail = std::clamp<std::int64_t>(leg.cutTail, 0, n);
  // The tail's first copy: the head and the tail meet when it is the
  // head's next, or within the head.
  const std::int64_t tailFirst = n - tail + 1;
  if (head > 0 && tail > 0 && tailFirst <= head + 1) {
    cut.ranges[cut.count++] = {1, n};
    return cut;
  }
  if (head > 0) cut.ranges[cut.count++] = {1, head};
  if (tail > 0) cut.ranges[cut.count++] = {tailFirst, n};
  return cut;
}

// ---- Its records ------------------------------------------------------------

void AppendLegCopy(std::string& copyBlock, const Leg& leg, std::int64_t k, NumberTextCache& texts) {
  const PointTable points = CopyFigure(leg.placed, k, leg.step);
  const CopyPlan& plan = CopyPlanOf(leg.plan, k);
  if (const Region* cut = CutOf(leg, k)) {
    AppendCutCopyBlock(copyBlock, points, plan, *cut, texts, leg.closing);
  } else {
    AppendCopyBlock(copyBlock, points, plan, texts, leg.mayPrintAlike);
  }
}

void AppendLegCopies(std::string& text, const Leg& leg, std::int64_t firstCopy, std::int64_t lastCopy,
                     std::string_view blockEnd, NumberTextCache& texts) {
  assert(firstCopy >= 1 && lastCopy <= leg.copyCount);
  for (std::int64_t k = firstCopy; k <= lastCopy; ++k) {
    const std::size_t before = text.size();
    AppendLegCopy(text, leg, k, texts);
    if (text.size() != before) text.append(blockEnd);
  }
}

void AppendJoinedLines(std::string& text, const Leg& leg, std::int64_t firstLine, std::int64_t lastLine,
                       std::string_view blockEnd, NumberTextCache& texts) {
  if (firstLine > lastLine) return;
  const std::int64_t lineCount = JoinedLineCount(leg.plan);
  assert(firstLine >= 1 && lastLine <= lineCount);
  for (std::int64_t line = firstLine; line <= lastLine; ++line) {
    const std::optional<LineTexts> kept = KeptJoinedLine(leg, line, texts);
    if (!kept) continue;
    [[maybe_unused]] const std::size_t before = text.size();
    AppendSegmentRecord(text, kept->from, kept->to);
    assert(text.size() - before <= SegmentRecordSize(kWidestNumber));
  }
  // The batch of the last lines may keep none where earlier ones did.
  if (lastLine == lineCount && KeepsJoinedLine(leg)) text.append(blockEnd);
}

void AppendLegItems(std::string& text, const Leg& leg, std::int64_t firstItem, std::int64_t lastItem,
                    std::string_view blockEnd, NumberTextCache& texts) {
  const std::int64_t copies = leg.copyCount;
  assert(firstItem >= 1 && lastItem <= LegItemCount(leg.plan));
  if (firstItem <= copies) AppendLegCopies(text, leg, firstItem, std::min(lastItem, copies), blockEnd, texts);
  if (lastItem > copies) {
    AppendJoinedLines(text, leg, std::max(firstItem, copies + 1) - copies, lastItem - copies, blockEnd, texts);
  }
}

// ---- Counts, bounds and the estimate ----------------------------------------

double LegRecordCount(const Leg& leg) {
  if (leg.mayPrintAlike) {
    if (LegItemCount(leg.plan) <= kMostItemsTallied) return TallyByWriting(leg, kWidestNumber, 0).records;
    return std::round(SampledRecordCount(leg));
  }
  double records = static_cast<double>(UncutRecordCount(leg.plan));
  const CutCopies cut = CutCopiesOf(leg);
  if (cut.count == 0) return records;
  // The cut copies' records as written, in place of their whole ones: each
  // record is one line.
  NumberTextCache texts;
  std::string block;
  const auto cutCopy = [&](std::int64_t k) {
    block.clear();
    AppendLegCopy(block, leg, k, texts);
    return static_cast<double>(std::count(block.begin(), block.end(), '\n')) -
           static_cast<double>(CopyRecordCount(CopyPlanOf(leg.plan, k)));
  };
  for (std::size_t i = 0; i < cut.count; ++i) records += SumOverItems(cut.ranges[i].first, cut.ranges[i].last, cutCopy);
  // The joined lines that the region leaves out or cuts to nothing: those
  // along the whole leg and the pairs across the boundaries next to a cut
  // copy, which reach into it; every other pair lies between whole copies.
  if (!leg.plan.joined) return records;
  const auto pairs = static_cast<std::int64_t>(leg.plan.pairCount);
  const auto whole = static_cast<std::int64_t>(leg.plan.wholeLineCount);
  const auto lost = [&](std::int64_t line) { return KeptJoinedLine(leg, line, texts) ? 0.0 : 1.0; };
  records -= SumOverItems(1, whole, lost);
  if (pairs == 0) return records;
  for (std::size_t i = 0; i < cut.count; ++i) {
    // Boundary b lies between copies b and b + 1; its pairs are lines
    // whole + (b - 1) pairs + 1 to whole + b pairs.
    const std::int64_t firstBoundary = std::max<std::int64_t>(1, cut.ranges[i].first - 1);
    const std::int64_t lastBoundary = std::min(leg.copyCount - 1, cut.ranges[i].last);
    if (firstBoundary > lastBoundary) continue;
    records -= SumOverItems(whole + (firstBoundary - 1) * pairs + 1, whole + lastBoundary * pairs, lost);
  }
  return records;
}

std::size_t LongestLegCopy(const Leg& leg, std::size_t number) {
  std::size_t longest = LongestUncutCopy(leg.plan, number);
  const CutCopies cut = CutCopiesOf(leg);
  for (std::size_t i = 0; i < cut.count; ++i) longest = std::max(longest, BoundCutRange(leg, cut.ranges[i], number).longest);
  return longest;
}

std::size_t LongestLegCopies(const Leg& leg, std::int64_t copies, std::size_t number, std::size_t blockEnd) {
  // A batch holds at most the first and the last copy, either of them of a
  // plan of its own or cut, copies between, which are whole, and of each
  // range of cut copies between them, as many as the batch holds.
  const std::int64_t n = leg.copyCount;
  if (n < 1) return 0;
  const auto longest = [&](std::int64_t k) { return LongestCopy(leg, k, number) + blockEnd; };
  const std::size_t between = LongestCopyBlock(leg.plan.between, number) + blockEnd;
  const CutCopies cut = CutCopiesOf(leg);
  const bool endsDiffer = leg.plan.joined || cut.count > 0;
  std::size_t most = static_cast<std::size_t>(copies) * between + (endsDiffer ? longest(1) + longest(n) : 0);
  for (std::size_t i = 0; i < cut.count; ++i) {
    const CopyRange range = cut.ranges[i];
    const std::int64_t inner = range.last - range.first + 1 - (range.first == 1 ? 1 : 0) -
                               (range.last == n && n >= 2 ? 1 : 0);
    if (inner <= 0) continue;
    const std::size_t block = BoundCutRange(leg, range, number).longest + blockEnd;
    most += static_cast<std::size_t>(std::min(copies, inner)) * block;
  }
  return most;
}

double MostLegBytes(const Leg& leg, std::size_t number, std::size_t blockEnd) {
  double bytes = MostUncutBytes(leg.plan, number, blockEnd);
  // What cutting can add to a cut copy: a round that becomes arcs, and the
  // lines that close its cut.
  const CutCopies cut = CutCopiesOf(leg);
  for (std::size_t i = 0; i < cut.count; ++i) bytes += BoundCutRange(leg, cut.ranges[i], number).extra;
  // The records that print as of no length are left out: the records kept,
  // counted by writing them, may take less. Beyond what is tallied, the bound
  // of every record, which leaving records out only loosens.
  if (leg.mayPrintAlike && LegItemCount(leg.plan) <= kMostItemsTallied) {
    bytes = std::min(bytes, TallyByWriting(leg, number, blockEnd).mostBytes);
  }
  return bytes;
}

std::size_t LastCopyBytes(const Leg& leg, std::size_t blockEnd) {
  if (leg.copyCount < 1) return 0;
  NumberTextCache texts;
  std::string block;
  const CopyPlan& most = CopyPlanOf(leg.plan, std::min<std::int64_t>(leg.copyCount, 2));
  AppendCopyBlock(block, CopyFigure(leg.placed, leg.copyCount, leg.step), most, texts);
  return block.size() + (block.empty() ? 0 : blockEnd);
}

std::size_t LastJoinedLineBytes(const Leg& leg) {
  const std::int64_t lines = JoinedLineCount(leg.plan);
  if (lines < 1) return 0;
  return LineRecordBytes(JoinedLineEnds(leg, lines));
}

std::size_t LineRecordBytes(const PlacedSegment& segment) {
  NumberTextCache texts;
  std::string line;
  AppendSegmentRecord(line, TextOf(segment.from, texts), TextOf(segment.to, texts));
  return line.size();
}

double EstimatedOutputBytes(const Leg& leg, std::string_view blockEnd) {
  NumberTextCache texts;
  std::string text;
  const double copies = SpreadEstimate(leg.copyCount, [&](std::int64_t k) {
    text.clear();
    AppendLegCopies(text, leg, k, k, blockEnd, texts);
    return static_cast<double>(text.size());
  });
  const std::int64_t lineCount = JoinedLineCount(leg.plan);
  if (lineCount == 0) return copies;
  const double lines = SpreadEstimate(lineCount, [&](std::int64_t n) {
    text.clear();
    AppendJoinedLines(text, leg, n, n, {}, texts);
    return static_cast<double>(text.size());
  });
  return copies + lines + (KeepsJoinedLine(leg) ? static_cast<double>(blockEnd.size()) : 0);
}

// ---- Over the rows of a leg -------------------------------------------------

namespace {

// The items of the rows that `count` gives, numbered on from row to row:
// SpreadEstimate over all of them, size(row, item) for each one sampled.
template <class Count, class Size>
double SpreadOverRows(std::span<const Leg> rows, Count count, Size size) {
  std::vector<std::int64_t> ends;  // the last item of each row, numbered over the rows
  ends.reserve(rows.size());
  std::int64_t total = 0;
  for (const Leg& row : rows) ends.push_back(total += count(row));
  return SpreadEstimate(total, [&](std::int64_t item) {
    const auto row = static_cast<std::size_t>(std::lower_bound(ends.begin(), ends.end(), item) - ends.begin());
    return size(rows[row], item - (row > 0 ? ends[row - 1] : 0));
  });
}

// Whether the rows' records that may print as of no length are too many to
// be counted by writing them.
bool TooManyToTally(std::span<const Leg> rows) {
  std::int64_t items = 0;
  for (const Leg& row : rows) {
    if (row.mayPrintAlike) items += LegItemCount(row.plan);
  }
  return items > kMostItemsTallied;
}

}  // namespace

double RowsRecordCount(std::span<const Leg> rows) {
  if (rows.size() == 1) return LegRecordCount(rows.front());
  const bool sample = TooManyToTally(rows);
  double records = 0;
  for (const Leg& row : rows) {
    if (!row.mayPrintAlike) records += LegRecordCount(row);
    else if (!sample) records += TallyByWriting(row, kWidestNumber, 0).records;
  }
  if (!sample) return records;
  NumberTextCache texts;
  std::string block;
  const auto copies = [](const Leg& row) { return row.mayPrintAlike ? row.copyCount : 0; };
  const auto lines = [](const Leg& row) { return row.mayPrintAlike ? JoinedLineCount(row.plan) : 0; };
  const double sampled =
      SpreadOverRows(rows, copies,
                     [&](const Leg& row, std::int64_t k) {
                       block.clear();
                       AppendLegCopy(block, row, k, texts);
                       return static_cast<double>(std::count(block.begin(), block.end(), '\n'));
                     }) +
      SpreadOverRows(rows, lines, [&](const Leg& row, std::int64_t n) {
        return KeptJoinedLine(row, n, texts) ? 1.0 : 0.0;
      });
  return records + std::round(sampled);
}

double MostRowsBytes(std::span<const Leg> rows, std::size_t number, std::size_t blockEnd) {
  if (rows.size() == 1) return MostLegBytes(rows.front(), number, blockEnd);
  const bool bound = TooManyToTally(rows);
  double bytes = 0;
  for (const Leg& row : rows) {
    if (row.mayPrintAlike && bound) {
      // The bound of every record, without writing the row.
      Leg untallied = row;
      untallied.mayPrintAlike = false;
      bytes += MostLegBytes(untallied, number, blockEnd);
    } else {
      bytes += MostLegBytes(row, number, blockEnd);
    }
  }
  return bytes;
}

double EstimatedOutputBytes(std::span<const Leg> rows, std::string_view blockEnd) {
  if (rows.size() == 1) return EstimatedOutputBytes(rows.front(), blockEnd);
  NumberTextCache texts;
  std::string text;
  const double copies = SpreadOverRows(
      rows, [](const Leg& row) { return row.copyCount; },
      [&](const Leg& row, std::int64_t k) {
        text.clear();
        AppendLegCopies(text, row, k, k, blockEnd, texts);
        return static_cast<double>(text.size());
      });
  const double lines = SpreadOverRows(
      rows, [](const Leg& row) { return JoinedLineCount(row.plan); },
      [&](const Leg& row, std::int64_t n) {
        text.clear();
        AppendJoinedLines(text, row, n, n, {}, texts);
        return static_cast<double>(text.size());
      });
  double blockEnds = 0;
  for (const Leg& row : rows) {
    if (JoinedLineCount(row.plan) > 0 && KeepsJoinedLine(row)) blockEnds += static_cast<double>(blockEnd.size());
  }
  return copies + lines + blockEnds;
}

}  // namespace vyrel
