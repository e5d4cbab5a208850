/*
 * Splits a leg's copies into three plans, for the first, the between and the last copy, and
 * derives counts, size bounds and text from that one LegPlan. PlanLeg comes first; the other
 * functions declared in the header only read its result. An item's geometry follows from its own
 * number, so AppendLegCopies and AppendJoinedLines can work in batches that start and stop at any
 * item, given in ascending order. Counts are worked out afresh on each call, so they still hold
 * after JoinRows has taken segments or whole lines out of a finished plan.
 */
#include "figure/leg_records.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "figure/joins.h"

namespace vyrel {

namespace {

// Slot 0 in the join tables means no such slot, so it counts as off whatever the switch array
// holds at index 0.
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
    // Tests the caller's switches, not `kept`: a slot already cleared here must still count as on
    // when a later slot asks about it.
    if (kept[s] == 1 && !WrittenInCopy(switchStates, s, hasBefore, hasAfter)) kept[s] = 0;
  }
  return PlanCopyBlock(kept, w, h, directionAngle);
}

// A copy that has no record of its own is left out of a joined leg.
bool WritesBlock(const LegPlan& leg, const CopyPlan& plan) {
  // Without joining, even a copy with no records counts as a block and gets its block end.
  return !leg.joined || CopyRecordCount(plan) > 0;
}

// How many of the leg's copies each plan serves: copy 1, the copies between,
// the last copy.
struct CopiesPerPlan {
  std::int64_t first, between, last;
};

// One copy gives 1, 0, 0; two give 1, 0, 1; five give 1, 3, 1.
CopiesPerPlan CountCopies(const LegPlan& leg) {
  const std::int64_t n = leg.copyCount;
  return {std::min<std::int64_t>(n, 1), std::max<std::int64_t>(n - 2, 0), n >= 2 ? 1 : 0};
}

// The records of copies 1 to k.
std::int64_t CopiesRecordCount(const LegPlan& leg, std::int64_t k) {
  const std::int64_t n = leg.copyCount;
  // With n = 5, k = 3 gives 2 between copies and k = 5 gives 3, the last copy being counted apart.
  // For k = 0 the clamp keeps the count from going negative.
  const std::int64_t between = std::clamp<std::int64_t>(k - 1, 0, std::max<std::int64_t>(n - 2, 0));
  return std::min<std::int64_t>(k, 1) * static_cast<std::int64_t>(CopyRecordCount(leg.first)) +
         between * static_cast<std::int64_t>(CopyRecordCount(leg.between)) +
         (n >= 2 && k == n ? 1 : 0) * static_cast<std::int64_t>(CopyRecordCount(leg.last));
}

}  // namespace

LegPlan PlanLeg(const SwitchStates& switchStates, double w, double h, double directionAngle,
                std::int64_t copyCount, bool joinLines) {
  LegPlan leg;
  leg.copyCount = copyCount;
  leg.joined = joinLines && copyCount >= 2;
  if (!leg.joined) {
    leg.first = PlanCopyBlock(switchStates, w, h, directionAngle);
    // All three plans are filled even for a single copy, so counts and bounds need no special
    // case.
    leg.between = leg.first;
    leg.last = leg.first;
    return leg;
  }
  leg.first = PlanJoinedCopy(switchStates, w, h, directionAngle, false, true);
  leg.between = PlanJoinedCopy(switchStates, w, h, directionAngle, true, true);
  leg.last = PlanJoinedCopy(switchStates, w, h, directionAngle, true, false);
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    const int t = kSegmentJoins.continuesInto[s];
    // Both halves must be on; a slot that continues into nothing has t = 0 and is skipped here
    // too.
    if (!On(switchStates, static_cast<int>(s)) || !On(switchStates, t)) continue;
    const Segment line{SegmentTable[s].from, SegmentTable[static_cast<std::size_t>(t)].to};
    if (static_cast<std::size_t>(t) == s) {
      // A slot adds at most one entry, to one array or the other, so neither can outgrow
      // kSegmentSlots.
      leg.wholeLines[leg.wholeLineCount++] = line;
    } else {
      leg.pairs[leg.pairCount++] = line;
    }
  }
  return leg;
}

// The reference points into `leg`, which must outlive it.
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
  // A whole line counts once, a pair once per boundary: 4 copies with 1 whole line and 2 pairs
  // give 1 + 3 * 2 = 7.
  return static_cast<std::int64_t>(leg.wholeLineCount) +
         (leg.copyCount - 1) * static_cast<std::int64_t>(leg.pairCount);
}

std::int64_t LegRecordCount(const LegPlan& leg) {
  return CopiesRecordCount(leg, leg.copyCount) + JoinedLineCount(leg);
}

// Copies that write nothing count too, so that item k is copy k up to copyCount.
std::int64_t LegItemCount(const LegPlan& leg) { return leg.copyCount + JoinedLineCount(leg); }

double LegProgress(const LegPlan& leg, std::int64_t item) {
  assert(item >= 0 && item <= LegItemCount(leg));
  const std::int64_t records = LegRecordCount(leg);
  if (!leg.joined || records == 0) return static_cast<double>(std::min(item, leg.copyCount));
  const std::int64_t written = item <= leg.copyCount
                                   ? CopiesRecordCount(leg, item)
                                   : CopiesRecordCount(leg, leg.copyCount) + (item - leg.copyCount);
  // With 3 copies of 3, 2 and 2 records and 3 joined lines, item 2 gives 3 * (5 / 10) = 1.5 and
  // item 4 gives 3 * (8 / 10) = 2.4. Dividing first makes the share exactly 1 at the last item, so
  // the result ends exactly on copyCount.
  return static_cast<double>(leg.copyCount) * (static_cast<double>(written) / static_cast<double>(records));
}

std::size_t LongestCopyBlock(const LegPlan& leg, std::size_t number) {
  // The between plan is included even when the leg has only two copies; the result is still an
  // upper bound.
  return std::max({LongestCopyBlock(leg.first, number), LongestCopyBlock(leg.between, number),
                   LongestCopyBlock(leg.last, number)});
}

double MostLegBytes(const LegPlan& leg, std::size_t number, std::size_t blockEnd) {
  // Not joined, the three plans are one and there are no joined lines.
  const auto most = [&](const CopyPlan& plan, std::int64_t copies) {
    const std::size_t block = LongestCopyBlock(plan, number) + (WritesBlock(leg, plan) ? blockEnd : 0);
    return static_cast<double>(copies) * static_cast<double>(block);
  };
  const CopiesPerPlan copies = CountCopies(leg);
  const std::int64_t lines = JoinedLineCount(leg);
  // The joined lines share one block end, unlike the copies, which have one each.
  const double joinedBytes =
      lines > 0 ? static_cast<double>(lines) * static_cast<double>(SegmentRecordSize(number)) +
                      static_cast<double>(blockEnd)
                : 0;
  return most(leg.first, copies.first) + most(leg.between, copies.between) +
         most(leg.last, copies.last) + joinedBytes;
}

void AppendLegCopies(std::string& text, const LegPlan& leg, const PointTable& placedPoints,
                     Point repeatStep, std::int64_t firstCopy, std::int64_t lastCopy,
                     std::string_view blockEnd, NumberTextCache& texts, const Strip* cut) {
  assert(firstCopy >= 1 && lastCopy <= leg.copyCount);
  for (std::int64_t k = firstCopy; k <= lastCopy; ++k) {
    const CopyPlan& plan = CopyPlanOf(leg, k);
    if (!WritesBlock(leg, plan)) continue;
    if (cut && (k == 1 || k == leg.copyCount)) {
      AppendCutCopyBlock(text, CopyFigure(placedPoints, k, repeatStep), plan, *cut, texts);
    } else {
      // Placed from k itself, not from the copy before, so the result does not depend on where a
      // batch began.
      AppendCopyBlock(text, CopyFigure(placedPoints, k, repeatStep), plan, texts);
    }
    text.append(blockEnd);
  }
}

LineEnds JoinedLineEnds(const LegPlan& leg, const PointTable& placedPoints, Point repeatStep,
                        std::int64_t line) {
  assert(line >= 1 && line <= JoinedLineCount(leg));
  const auto wholeLines = static_cast<std::int64_t>(leg.wholeLineCount);
  if (line <= wholeLines) {
    const Segment seg = leg.wholeLines[static_cast<std::size_t>(line - 1)];
    return {CopyPoint(placedPoints, seg.from, 1, repeatStep),
            CopyPoint(placedPoints, seg.to, leg.copyCount, repeatStep)};
  }
  // Pair n of the pairs, counted from 0: the boundary after copy k.
  const std::int64_t n = line - wholeLines - 1;
  const auto pairs = static_cast<std::int64_t>(leg.pairCount);
  const Segment seg = leg.pairs[static_cast<std::size_t>(n % pairs)];
  const std::int64_t k = 1 + n / pairs;
  return {CopyPoint(placedPoints, seg.from, k, repeatStep), CopyPoint(placedPoints, seg.to, k + 1, repeatStep)};
}

void AppendJoinedLines(std::string& text, const LegPlan& leg, const PointTable& placedPoints,
                       Point repeatStep, std::int64_t firstLine, std::int64_t lastLine,
                       std::string_view blockEnd, NumberTextCache& texts, const Strip* cut) {
  // Also covers a leg with no joined lines: asked for 1 to 0, it would otherwise match lastLine ==
  // lineCount below and append a block end with no block.
  if (firstLine > lastLine) return;
  const std::int64_t lineCount = JoinedLineCount(leg);
  assert(firstLine >= 1 && lastLine <= lineCount);
  for (std::int64_t line = firstLine; line <= lastLine; ++line) {
    LineEnds ends = JoinedLineEnds(leg, placedPoints, repeatStep, line);
    if (cut) {
      const std::optional<PlacedSegment> inside = ClipSegment(*cut, {ends.from, ends.to});
      if (!inside) continue;
      ends = {inside->from, inside->to};
    }
    [[maybe_unused]] const std::size_t before = text.size();
    AppendSegmentRecord(text, TextOf(ends.from, texts), TextOf(ends.to, texts));
    // Holds the written record to the size that the byte bounds are reckoned with, here for the
    // widest number. `before` serves only this assert, hence its maybe_unused.
    assert(text.size() - before <= SegmentRecordSize(kWidestNumber));
  }
  if (lastLine == lineCount) text.append(blockEnd);
}

}  // namespace vyrel
