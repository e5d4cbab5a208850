// One leg of a drawing: the copies of the pattern along the line from a
// picked point towards the next, laid out from the dialog's entries, and the
// records it writes. With its straight lines joined, a side that
// neighbouring copies share is written once and the segments that run on
// from a copy into the next as one record. With its ends cut, the copies
// that reach past an end line are clipped to the strip between the two end
// lines (figure/strip.h), and with 切断線 closed by a line along it; a row
// cut across by the lines of an area, every copy to them. Written in
// batches of its items (its copies, then its joined lines), so that memory
// stays flat however many copies it has.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "figure/figure.h"
#include "figure/geometry.h"
#include "figure/strip.h"
#include "figure/switches.h"

namespace vyrel {

// ---- Laying a leg out ----------------------------------------------------

// The direction of the picked line and the step between neighbouring copies.
struct Direction {
  double angle = 0;  // degrees, counter-clockwise from +x, 0 to 360
  Point step;        // from a copy to the next
};

// Turns the unsigned step (sx, sy) of the count into the signed step for the
// line's quadrant, and gives the line's angle. A vertical line (dx == 0) gets
// exactly 90 or 270 and the step (0, +-w); otherwise the reference angle
// atan(|dy / dx|) in degrees is measured from the nearest horizontal. dx and
// dy must not both be 0; a NaN among them gives a NaN angle and step.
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
  // 切断線: where the ends cut a copy, the cut closed by a line along the end
  // line, across what the copy covers there (CutClosing).
  bool cutLines = false;
  // Rows: further rows of copies laid parallel to the first, each one pitch
  // (H + rowJoint) further across. In the two-point run and along a path
  // there are rowCount of them; over an area the depth to the third point
  // decides, and rowEnds says how they end at the picked line and at the
  // line through the third point, as `ends` does along.
  Ends rowEnds = Ends::Plain;
  double rowJoint = 0;
  std::int64_t rowCount = 1;
  Stagger stagger = Stagger::None;
  // Along a path: how two legs meet at a corner.
  Corners corners = Corners::Overlap;
};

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

// A leg laid out: the placed first copy, the step to the next, the plan of
// its copies' records and of the lines joined over them, and how many copies
// there are.
struct Leg {
  PointTable placed;
  Point step;
  LegPlan plan;
  double repeatCount = 0;      // the copies as counted, a fraction in copy mode
  std::int64_t copyCount = 0;  // the copies written: repeatCount rounded up
  // The region the leg's copies are cut to: with its ends cut, the strip
  // between the end lines through its two points, to which the copies that
  // reach past an end line are clipped (CutOf); the others lie inside it
  // whole. A row cut across (figure/rows.h) has the lines of the area it
  // crosses in it too. Which copies it clips: the first cutHead and the last cutTail
  // (one each when the ends are cut; several where a line cuts across a
  // deep band at a slant), or with cutEvery every copy (a row that a line
  // along it cuts across its whole length).
  std::optional<Region> cut;
  std::int64_t cutHead = 0;
  std::int64_t cutTail = 0;
  bool cutEvery = false;
  // How the copies CutOf clips close their cut: with LegOptions::cutLines,
  // and once along each end line with LegOptions::joinLines.
  CutClosing closing;
  // W and H as the copies are laid (uniform along stretches W, uniform
  // across makes H as wide) and the line's direction (Direction::angle), as
  // LayOutLeg laid them: what further rows of the leg are laid from. A leg
  // from LegOf leaves them 0.
  double width = 0;
  double height = 0;
  double angle = 0;
  // Whether a whole copy's segment or a joined line may be short enough
  // next to its coordinates that its two ends print alike: then every copy
  // is written leaving such records out, and counted by writing it.
  bool mayPrintAlike = false;
};

// The leg from `from` to `to`, which are apart; nothing when a number of the
// leg's output would leave the range of doubles.
//
// 通常 (the plain run): copy k's left side lies (k - 1) * (W + joint) along
// from where the base point choice puts the first one, and the copies reach
// the direction point as the plain run has always counted them (uniform
// along: they fill the line exactly; copy mode: the typed count). 切断: the
// same copies from the first up to the last that begins before the
// direction point's end line, cut to the strip between the end lines. 振分:
// the copies shifted so that the whole ones lie centred between the end
// lines, and one more at each end, cut to a piece of half a copy to a whole
// one, unless the whole ones fit to within a joint at each end; on a leg
// shorter than a copy, one copy's middle, cut at both end lines.
std::optional<Leg> LayOutLeg(const LegOptions& options, Point from, Point to);

// The counts a leg's layout is made of, along and, for rows, across alike
// (with H for W).
//
// The plain run's count over `length`: copies W + joint apart and a last
// one that the line reaches a tenth of W into, floor((length + joint) /
// (W + joint) + 0.9).
double PlainCount(double length, double w, double joint);

// The copies from `first`, `pitch` apart, that begin before the end line at
// `length` by more than `slack`: 0 when the first does not.
double CopiesBefore(double length, double first, double pitch, double slack);

// Where the copies between two end lines `length` apart begin and how many
// there are: the first one's near side `first` from the near end line, and
// the count, `pitch` apart.
struct CutLayout {
  double first = 0;
  double count = 0;
};

// 振分 between two end lines `length` apart, as tilers lay it: the whole
// copies centred, a joint between each end piece and them, the two pieces
// alike and none under half a copy, unless the whole ones fit to within a
// joint at each end; below a copy, one copy's middle, cut at both lines.
// The slack counts a copy that reaches an ulp past an end line as fitting.
CutLayout CentreBetweenEndLines(double length, double w, double joint, double slack);

// The leg of the plan's copies of the placed figure, each repeatStep from the
// last, its ends not cut: a leg laid out elsewhere, as the benchmarks and
// tests lay theirs.
Leg LegOf(const PointTable& placedPoints, Point repeatStep, const LegPlan& plan);

// The leg LayOutLeg(options, from, to) gave, keeping its copies firstCopy
// to lastCopy (firstCopy <= lastCopy) as it numbers them: copy 1 its first
// as laid out, 0 and below the copies before it and copyCount + 1 on those
// after it, all at its step. The copies kept are numbered from 1 again and
// planned anew for their count; the cut is left as it was.
void KeepCopies(Leg& leg, const LegOptions& options, Point from, Point to, std::int64_t firstCopy,
                std::int64_t lastCopy);

// ---- Its copies and its items -------------------------------------------

// The plan of copy k, 1 to copyCount.
const CopyPlan& CopyPlanOf(const LegPlan& leg, std::int64_t k);

// The records of one copy under its plan.
std::size_t CopyRecordCount(const CopyPlan& plan);

// The number of joined lines the leg writes after its copies, 0 when not joined.
std::int64_t JoinedLineCount(const LegPlan& leg);

// The leg's output item by item: its copies 1 to copyCount, then its joined
// lines as items copyCount + 1 on.
std::int64_t LegItemCount(const LegPlan& leg);

// How far the leg's output has come once its items 1 to `item` are written,
// in copies, from 0 to copyCount: the copy itself when nothing is joined;
// else the share of the leg's records written, so that a progress bar moves
// on over the joined lines as over the copies.
double LegProgress(const LegPlan& leg, std::int64_t item);

// The ends of joined line n (1 to JoinedLineCount): the points its first and
// its last copy would have written (CopyPoint's), so that the line covers
// what the copies' segments cover, and whatever is done to a copy's
// segments' ends can be done to a joined line's alike. In this order: the
// lines along the whole leg in slot order, then boundary by boundary (copies
// 1 and 2, 2 and 3, ...) the pairs in the order of their slot in the copy
// before.
PlacedSegment JoinedLineEnds(const Leg& leg, std::int64_t line);

// ---- The cut ----------------------------------------------------------------

// The region copy k (1 to copyCount) is clipped to, or nullptr when it lies
// inside whole: the leg's region for each of its first cutHead and its last
// cutTail copies, or for every copy with cutEvery. The one place that
// decides which copies are cut; writing, counting and the bounds all ask it.
const Region* CutOf(const Leg& leg, std::int64_t k);

// The copies CutOf clips, as ranges of consecutive copies in ascending
// order, apart and each copy in one: none; the head and the tail; or one
// range where they meet or where every copy is cut.
struct CopyRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
};
struct CutCopies {
  std::array<CopyRange, 2> ranges{};
  std::size_t count = 0;
};
CutCopies CutCopiesOf(const Leg& leg);

// ---- Its records ------------------------------------------------------------

// Appends copy k's block (1 to copyCount) under its plan: clipped to its
// region when CutOf gives one, its cut closed as the leg's closing says,
// else whole. No block end.
void AppendLegCopy(std::string& copyBlock, const Leg& leg, std::int64_t k, NumberTextCache& texts);

// Appends the blocks of copies firstCopy to lastCopy (within 1 to
// copyCount), each followed by blockEnd. A copy of a joined leg whose every
// record has gone into joined lines is left out, block end and all.
void AppendLegCopies(std::string& text, const Leg& leg, std::int64_t firstCopy, std::int64_t lastCopy,
                     std::string_view blockEnd, NumberTextCache& texts);

// Appends joined lines firstLine to lastLine (within 1 to JoinedLineCount),
// each from its JoinedLineEnds, and blockEnd after the leg's last one: the
// joined lines make one block, which comes after the leg's copies. With a
// region, each line is clipped to it as a copy's segment is (ClipSegment),
// and a line wholly outside is left out.
void AppendJoinedLines(std::string& text, const Leg& leg, std::int64_t firstLine, std::int64_t lastLine,
                       std::string_view blockEnd, NumberTextCache& texts);

// Appends the leg's items firstItem to lastItem (within 1 to LegItemCount),
// its copies' blocks and then its joined lines, as the output holds them:
// what a batch of the run is built from.
void AppendLegItems(std::string& text, const Leg& leg, std::int64_t firstItem, std::int64_t lastItem,
                    std::string_view blockEnd, NumberTextCache& texts);

// ---- Counts, bounds and the estimate ----------------------------------------

// The records the leg writes: its copies' and its joined lines, of the cut
// copies and of the joined lines that the region cuts what it keeps.
double LegRecordCount(const Leg& leg);

// The most characters a copy's block of the leg can have when no number's
// text is longer than `number`, under any of its plans, cut or not.
std::size_t LongestLegCopy(const Leg& leg, std::size_t number);

// The most characters the blocks of `copies` consecutive copies of the leg
// can take, each with its blockEnd bytes, when no number's text is longer
// than `number`: the room a batch of its copies is built in.
std::size_t LongestLegCopies(const Leg& leg, std::int64_t copies, std::size_t number, std::size_t blockEnd);

// The most bytes the leg's whole output can take when no number's text is
// longer than `number`, each block followed by blockEnd bytes: the bound of
// the free-space look-ahead, on the records actually written, a cut copy's
// round counted as the two arcs it may become.
double MostLegBytes(const Leg& leg, std::size_t number, std::size_t blockEnd);

// The characters of the leg's last copy, uncut, under the plan most of its
// copies have (copy 2's, or copy 1's when it has one), with its block end
// when that plan writes one; and of its last joined line, uncut. A copy
// far along has as a rule the longest coordinates: what the size of a batch
// is judged by.
std::size_t LastCopyBytes(const Leg& leg, std::size_t blockEnd);
std::size_t LastJoinedLineBytes(const Leg& leg);

// The characters of the line record of a segment, uncut: what a batch of
// joined lines, along a leg or across its rows, is judged by.
std::size_t LineRecordBytes(const PlacedSegment& segment);

// About how many bytes the leg's output takes, each block followed by
// blockEnd: the mean size of a thousand or so copies' blocks spread over the
// leg, times the number of copies, and the same of its joined lines; up to
// 1024 of either the exact size. Written as the output is, cut and all.
double EstimatedOutputBytes(const Leg& leg, std::string_view blockEnd);

// ---- Over the rows of a leg -------------------------------------------------

// The records, the most bytes and about how many bytes the rows of one leg
// write (each row a Leg, row 0 first): for a single row exactly what
// LegRecordCount, MostLegBytes and EstimatedOutputBytes give it. Records
// that may print as of no length are counted by writing them while the
// rows' items together are few enough to be written in about a second, as
// for one leg; beyond, from a thousand or so spread over all the rows (not a
// thousand in every row), and the bound of every record. The estimate
// samples a thousand or so copies and joined lines over all the rows alike.
double RowsRecordCount(std::span<const Leg> rows);
double MostRowsBytes(std::span<const Leg> rows, std::size_t number, std::size_t blockEnd);
double EstimatedOutputBytes(std::span<const Leg> rows, std::string_view blockEnd);

}  // namespace vyrel
