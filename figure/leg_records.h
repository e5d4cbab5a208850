// The records of one leg, the copies of the pattern along one line from a
// picked point towards the next, with or without its straight lines joined:
// a side that neighbouring copies share written once, and the segments that
// run on from a copy into the next written as one record. Built in batches
// of copies and of joined lines, so that memory stays flat however many
// copies the leg has.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "figure/figure.h"
#include "figure/strip.h"

namespace vyrel {

// What every copy of a leg holds and which lines are joined over its copies.
struct LegPlan {
  std::int64_t copyCount = 0;
  // Whether the lines are joined; never with a single copy, which has
  // nothing to join.
  bool joined = false;
  // The plans of copy 1, of copies 2 to copyCount - 1 and of the last copy;
  // all three PlanCopyBlock's when the lines are not joined. Joined, each
  // leaves out the segments that go into joined lines, and the copies after
  // the first the side that lies on the copy before's.
  CopyPlan first;
  CopyPlan between;
  CopyPlan last;
  // The joined lines, as grid points of the copies they run between: a line
  // along the whole leg (a slot that continues into itself) from its point in
  // copy 1 to its point in the last copy; a pair from its point in copy k to
  // its point in copy k + 1, once for each k from 1 to copyCount - 1.
  std::array<Segment, kSegmentSlots> wholeLines{};
  std::size_t wholeLineCount = 0;
  std::array<Segment, kSegmentSlots> pairs{};
  std::size_t pairCount = 0;
};

// The plan of a leg of copyCount (1 or more) copies under the switches. With
// joinLines false, or a single copy, every copy has PlanCopyBlock's plan and
// no line is joined: the leg's records are its copies' blocks, one by one.
LegPlan PlanLeg(const SwitchStates& switchStates, double w, double h, double directionAngle,
                std::int64_t copyCount, bool joinLines);

// The plan of copy k, 1 to copyCount.
const CopyPlan& CopyPlanOf(const LegPlan& leg, std::int64_t k);

// The records of one copy under its plan.
std::size_t CopyRecordCount(const CopyPlan& plan);

// The number of joined lines the leg writes after its copies, 0 when not joined.
std::int64_t JoinedLineCount(const LegPlan& leg);

// Every record the leg writes: its copies' and its joined lines.
std::int64_t LegRecordCount(const LegPlan& leg);

// The leg's output item by item: its copies 1 to copyCount, then its joined
// lines as items copyCount + 1 on.
std::int64_t LegItemCount(const LegPlan& leg);

// How far the leg's output has come once its items 1 to `item` are written,
// in copies, from 0 to copyCount: the copy itself when nothing is joined;
// else the share of the leg's records written, so that a progress bar moves
// on over the joined lines as over the copies.
double LegProgress(const LegPlan& leg, std::int64_t item);

// The most characters a copy's block can have under any of the leg's plans
// when no number's text is longer than `number` (see SegmentRecordSize).
std::size_t LongestCopyBlock(const LegPlan& leg, std::size_t number);

// The most bytes the leg's whole output can take when no number's text is
// longer than `number`, each block followed by blockEnd bytes: the bound of
// the free-space look-ahead, on the records actually written.
double MostLegBytes(const LegPlan& leg, std::size_t number, std::size_t blockEnd);

// Appends the blocks of copies firstCopy to lastCopy (within 1 to copyCount),
// each followed by blockEnd, from the placed first copy and the step. A copy
// whose every record has gone into joined lines is left out, block end and
// all. With a strip (the leg's ends cut), the first and the last copy are
// cut to it (AppendCutCopyBlock); the copies between lie inside it whole.
void AppendLegCopies(std::string& text, const LegPlan& leg, const PointTable& placedPoints,
                     Point repeatStep, std::int64_t firstCopy, std::int64_t lastCopy,
                     std::string_view blockEnd, NumberTextCache& texts, const Strip* cut = nullptr);

// The ends of joined line n (1 to JoinedLineCount): the points its first and
// its last copy would have written (CopyPoint's), so that the line covers
// what the copies' segments cover, and whatever is done to a copy's
// segments' ends can be done to a joined line's alike. In this order: the
// lines along the whole leg in slot order, then boundary by boundary (copies
// 1 and 2, 2 and 3, ...) the pairs in the order of their slot in the copy
// before.
struct LineEnds {
  Point from;
  Point to;
};
LineEnds JoinedLineEnds(const LegPlan& leg, const PointTable& placedPoints, Point repeatStep,
                        std::int64_t line);

// Appends joined lines firstLine to lastLine (within 1 to JoinedLineCount),
// each from its JoinedLineEnds, and blockEnd after the leg's last one: the
// joined lines make one block, which comes after the leg's copies. With a
// strip, each line is clipped to it as a copy's segment is (ClipSegment),
// and a line wholly outside is left out.
void AppendJoinedLines(std::string& text, const LegPlan& leg, const PointTable& placedPoints,
                       Point repeatStep, std::int64_t firstLine, std::int64_t lastLine,
                       std::string_view blockEnd, NumberTextCache& texts, const Strip* cut = nullptr);

}  // namespace vyrel
