#include "run/drawing_run.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "figure/corners.h"
#include "figure/figure.h"
#include "figure/leg.h"
#include "figure/row_joins.h"
#include "figure/rows.h"
#include "run/copy_blocks.h"
#include "platform/files.h"
#include "run/exchange.h"
#include "run/output_file.h"
#include "run/user_texts.h"
#include "text/number.h"
#include "text/records.h"

namespace vyrel {

namespace {

// The warning for a failed read of jwc_temp.txt; empty for Points and NoLines.
std::string_view ReadWarning(ReadStatus status) {
  switch (status) {
    case ReadStatus::CannotOpen: return warning::kCannotReadExchange;
    case ReadStatus::NoBasePoint: return warning::kNoBasePoint;
    case ReadStatus::NoDirectionPoint: return warning::kNoDirectionPoint;
    case ReadStatus::ShortBasePoint: return warning::kShortBasePoint;
    case ReadStatus::ShortDirectionPoint: return warning::kShortDirectionPoint;
    case ReadStatus::NoDepthPoint: return warning::kNoDepthPoint;
    case ReadStatus::ShortDepthPoint: return warning::kShortDepthPoint;
    case ReadStatus::Points:
    case ReadStatus::NoLines: break;
  }
  return {};
}

// A reason not to write at all, told before the first byte: the dialog comes
// back with every entry kept, so that the user can correct a typo, in the
// entry at fault if there is one.
RunOutcome BackToDialog(std::string_view message, RunView& view, Entry atFault = Entry::None) {
  view.ShowWarning(message, atFault);
  return RunOutcome::BackToDialog;
}

// The warning when the output may take more than the free space of the
// working folder's disk; none when it fits or the free space is not known.
std::optional<std::string> NoRoomFor(double outputBytes) {
  const std::optional<std::uint64_t> free = FreeSpace(".");
  if (!free || outputBytes <= static_cast<double>(*free)) return std::nullopt;
  return NoRoomWarning(outputBytes, *free);
}

RunOutcome EndWithFailedWrite(OutputFile& out, RunView& view) {
  out.Discard();
  view.ShowWarning(warning::kCannotWrite, Entry::None);
  return RunOutcome::EndedWithoutOutput;
}

// Puts the whole output in place of temp.txt. While another program keeps
// temp.txt open beyond the platform's own retries, the user is asked to let
// it go and try again; キャンセル ends the run as a failed write does, the
// question having said so already.
RunOutcome PutInPlace(OutputFile& out, RunView& view) {
  for (;;) {
    switch (out.Close()) {
      case ReplaceStatus::Replaced: return RunOutcome::EndedWithOutput;
      case ReplaceStatus::Held:
        if (view.AskRetry(warning::kOutputHeld)) continue;
        out.Discard();
        return RunOutcome::EndedWithoutOutput;
      case ReplaceStatus::Failed: return EndWithFailedWrite(out, view);
    }
  }
}

// The message file in place of a pattern: the record and the CR LF after it.
RunOutcome EndWithMessage(std::string_view record, RunView& view) {
  if (const auto noRoom = NoRoomFor(static_cast<double>(record.size() + kBlockEnd.size()))) {
    return BackToDialog(*noRoom, view);
  }
  OutputFile out;
  switch (out.Open()) {
    case OpenStatus::Opened: break;
    case OpenStatus::Taken: return BackToDialog(warning::kWorkingFileHeld, view);
    case OpenStatus::Failed: return EndWithFailedWrite(out, view);
  }
  if (!out.Write(record) || !out.Write(kBlockEnd)) return EndWithFailedWrite(out, view);
  return PutInPlace(out, view);
}


// Which points the run was given: the two of the classic run, a path, or
// the three of an area.
enum class Picked { Line, Path, Area };

// Where the area's third point lies: off the line through the first two,
// with its depth and side; on it, or within what reading the points' texts
// may round them by (a depth of no more than 1e-12 of the largest
// coordinate or the line's length); or so far that a number leaves a
// double's range.
struct ThirdPoint {
  std::optional<AreaDepth> depth;
  bool inRange = true;
};

ThirdPoint ThirdPointOf(Point from, Point to, Point third) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double l = std::sqrt(dx * dx + dy * dy);
  const double cross = dx * (third.y - from.y) - dy * (third.x - from.x);
  if (!std::isfinite(l) || !std::isfinite(cross)) return {std::nullopt, false};
  std::optional<AreaDepth> depth = AreaDepthOf(from, to, third);
  const double size = std::max({l, std::fabs(from.x), std::fabs(from.y), std::fabs(to.x), std::fabs(to.y),
                                std::fabs(third.x), std::fabs(third.y)});
  if (depth && !(depth->depth > 1e-12 * size)) depth.reset();
  return {depth, true};
}

// The most rows a leg may have: the run holds a leg for every row (about a
// kilobyte each) before it writes.
constexpr double kMostRows = 100000;

// The legs of a run laid out, each as its rows, and where the rows abut
// with their lines joined the lines across them.
struct LaidLeg {
  std::vector<Leg> rows;
  std::optional<RowLines> across;
};

// 線をまとめる over the rows: where they abut, with no joint between them
// and no stagger, a side two rows share is written once and a line that
// runs on across them is one record. With a stagger only the lines along
// each row are joined, as a row joins them.
// Cuts the legs of a path at its corners, every row of a leg at the same
// lines (CutCorners): the number of a corner too sharp for the band, and the
// legs as they were, or nothing.
std::optional<std::size_t> CutCornersOf(const LegOptions& options, std::span<const LegLine> lines,
                                        std::vector<LaidLeg>& legs) {
  std::vector<Leg> rows;
  std::vector<LegLine> rowLines;
  for (std::size_t i = 0; i < legs.size(); ++i) {
    for (const Leg& row : legs[i].rows) {
      rows.push_back(row);
      rowLines.push_back(lines[i]);
    }
  }
  if (const std::optional<std::size_t> corner = CutCorners(options, rowLines, rows)) return corner;
  std::size_t at = 0;
  for (LaidLeg& leg : legs) {
    for (Leg& row : leg.rows) row = std::move(rows[at++]);
  }
  return std::nullopt;
}

void JoinRowsOf(LaidLeg& leg, const LegOptions& options) {
  if (!options.joinLines || options.rowJoint != 0 || options.stagger != Stagger::None) return;
  if (leg.rows.size() < 2) return;
  // The rows go towards the pattern's top when row 1 lies on the left of
  // row 0, its +y turned by the line's angle.
  const Leg& first = leg.rows[0];
  const Point across{leg.rows[1].placed[1].x - first.placed[1].x, leg.rows[1].placed[1].y - first.placed[1].y};
  const double t = Radians(first.angle);
  const bool up = -std::sin(t) * across.x + std::cos(t) * across.y > 0;
  leg.across = JoinRows(leg.rows, up ? -1 : 1, AreaRegionOf(leg.rows));
}

// The draw command on the picked points: a leg from each point to the next
// (over an area the one line from the first to the second), each laid as
// its rows, their copies one after another in one output. The points read
// as two (base and direction) make the one line of the classic run, whose
// progress bar counts its copies as counted (a fraction in copy mode) while
// it has one row; else it counts every copy of every row of every leg.
RunOutcome Draw(const DialogEntries& entries, const PathResult& picked, Picked kind, RunView& view) {
  const std::optional<EntryValues> values = CheckEntries(entries, view);
  if (!values) return RunOutcome::BackToDialog;

  // The picked points, as read at start: a fault in them ends the run, since
  // no entry of the dialog can mend it.
  if (picked.status != ReadStatus::Points) {
    if (picked.status != ReadStatus::NoLines) view.ShowWarning(ReadWarning(picked.status), Entry::None);
    return RunOutcome::EndedWithoutOutput;
  }
  std::vector<Point> line = picked.points;
  std::optional<AreaDepth> depth;
  if (kind == Picked::Area) {
    line.resize(std::min<std::size_t>(line.size(), 2));
    if (line.size() == 2 && !(line[1].x - line[0].x == 0 && line[1].y - line[0].y == 0)) {
      const ThirdPoint third = ThirdPointOf(line[0], line[1], picked.points.size() > 2 ? picked.points[2] : line[0]);
      if (!third.inRange) return EndWithMessage(RangeMessageRecord, view);
      if (!third.depth) {
        view.ShowWarning(warning::kDepthPointOnLine, Entry::None);
        return RunOutcome::EndedWithoutOutput;
      }
      depth = third.depth;
    }
  }

  // A leg whose two points coincide has no direction and is left out; when
  // every leg is such, the host shows the message instead. Each leg is laid
  // as its rows.
  const LegOptions options = LegOptionsOf(*values);
  std::vector<LaidLeg> legs;
  std::vector<LegLine> lines;  // each leg's picked points
  for (std::size_t i = 1; i < line.size(); ++i) {
    const Point from = line[i - 1];
    const Point to = line[i];
    if (to.x - from.x == 0 && to.y - from.y == 0) continue;
    // Weighed before a leg is held for each of them.
    const std::optional<double> rowCount = RowCountOf(options, from, to, depth);
    if (rowCount && *rowCount > kMostRows) return BackToDialog(warning::kTooManyRows, view, Entry::Height);
    std::optional<std::vector<Leg>> rows = LayOutRows(options, from, to, depth);
    // The host is told of numbers beyond a double's range instead of being
    // given a pattern.
    if (!rows) return EndWithMessage(RangeMessageRecord, view);
    legs.push_back({std::move(*rows), std::nullopt});
    lines.push_back({from, to});
  }
  if (legs.empty()) return EndWithMessage(MessageRecord, view);
  // Along a path, mitred or butted at the corners: a corner too sharp for
  // the band is told, and the user may choose otherwise.
  if (kind == Picked::Path && options.corners != Corners::Overlap) {
    if (const std::optional<std::size_t> corner = CutCornersOf(options, lines, legs)) {
      return BackToDialog(CornerTooSharpWarning(*corner), view);
    }
  }
  // The rows laid, their lines joined over the rows.
  for (LaidLeg& leg : legs) JoinRowsOf(leg, options);

  // Before the first byte: room on the disk for the most the records
  // written can take, every number as wide as its text can be, and the
  // working file, which another run may hold.
  double mostBytes = 0;
  double records = 0;
  std::int64_t copies = 0;
  for (const LaidLeg& leg : legs) {
    mostBytes += MostRowsBytes(leg.rows, kWidestNumber, kBlockEnd.size());
    records += RowsRecordCount(leg.rows);
    if (leg.across) {
      mostBytes += MostRowLineBytes(*leg.across, kWidestNumber, kBlockEnd.size());
      records += RowLineRecordCount(*leg.across);
    }
    for (const Leg& row : leg.rows) copies += row.copyCount;
  }
  // Both come of a width far too small more often than of anything else, so
  // the user goes back to it.
  if (const auto noRoom = NoRoomFor(mostBytes)) {
    return BackToDialog(*noRoom, view, Entry::Width);
  }
  // Then a question before an output that would flood the host (a width
  // typed as 0.001 instead of 10): the user may go back to the dialog.
  if (records > static_cast<double>(kRecordsWithoutQuestion)) {
    double bytes = 0;
    for (const LaidLeg& leg : legs) {
      bytes += EstimatedOutputBytes(leg.rows, kBlockEnd);
      if (leg.across) bytes += EstimatedRowLineBytes(*leg.across, kBlockEnd);
    }
    const auto shownRecords = static_cast<std::int64_t>(std::min(records, 9e18));
    if (!view.Confirm(FloodQuestion(copies, shownRecords, bytes), Entry::Width)) return RunOutcome::BackToDialog;
  }
  OutputFile out;
  switch (out.Open()) {
    case OpenStatus::Opened: break;
    case OpenStatus::Taken: return BackToDialog(warning::kWorkingFileHeld, view);
    case OpenStatus::Failed: return EndWithFailedWrite(out, view);
  }

  // The progress bar counts the copies; the joined lines of a row take
  // their share of its copies' count (LegProgress), the lines across the
  // rows none.
  const bool classic = kind == Picked::Line && legs[0].rows.size() == 1;
  view.ShowProgress(static_cast<float>(classic ? legs[0].rows[0].repeatCount : static_cast<double>(copies)));

  // The run's sections in the order of the output: each leg's rows, then the
  // lines across them.
  std::vector<RunSection> sections;
  for (const LaidLeg& leg : legs) {
    for (const Leg& row : leg.rows) sections.push_back({&row, nullptr});
    if (leg.across) sections.push_back({nullptr, &*leg.across});
  }

  // The copies' blocks and then the joined lines are built ahead, a batch
  // at a time, from one plan per row and from texts formatted once, by one
  // set of workers for the whole run, and each batch goes out in one write.
  // temp.txt changes only when the whole output is in place of it.
  CopyBlocks blocks(sections, CopyWorkerCount());
  std::int64_t done = 0;    // the copies of the sections before
  std::size_t section = 0;  // the section whose items come
  std::int64_t item = 1;    // its next item
  for (std::int64_t b = 0; b < blocks.BatchCount(); ++b) {
    const CopyBatch batch = blocks.Next();
    // The items of every section the batch holds, up to its last.
    for (;;) {
      const Leg* leg = sections[section].leg;
      const std::int64_t upTo = section < batch.section ? SectionItemCount(sections[section]) : batch.last;
      for (; item <= upTo; ++item) {
        const double within = leg ? LegProgress(leg->plan, item) : 0;
        view.SetProgressValue(static_cast<float>(static_cast<double>(done) + within));
        if (view.CancelRequested()) {
          out.Abandon();
          return RunOutcome::Cancelled;
        }
      }
      if (section == batch.section) break;
      if (leg) done += leg->copyCount;
      ++section;
      item = 1;
    }
    if (!out.Write(batch.text)) return EndWithFailedWrite(out, view);
  }
  return PutInPlace(out, view);
}

}  // namespace

LegOptions LegOptionsOf(const EntryValues& values) {
  LegOptions options;
  options.width = values.width.value;
  options.height = values.height.value;
  options.typedCopies = values.copyCount.value;
  options.switches = values.switches;
  options.basePointChoice = values.basePointChoice;
  options.ends = values.ends;
  options.joint = values.joint.value;
  options.joinLines = values.joinLines;
  options.cutLines = values.cutLines;
  options.rowEnds = values.rowEnds;
  options.rowJoint = values.rowJoint.value;
  // A whole number of at most two digits, 1 or more, once checked.
  options.rowCount = static_cast<std::int64_t>(values.rowCount.value);
  options.stagger = values.stagger;
  options.corners = values.corners;
  return options;
}

std::optional<EntryValues> CheckEntries(const DialogEntries& entries, RunView& view) {
  EntryValues values = ValuesOf(entries);
  if (const std::optional<EntryFault> fault = FirstFault(values)) {
    view.ShowWarning(fault->message, fault->entry);
    return std::nullopt;
  }
  // A digit group separator ends the number: "1,500" is 1. Meant so only
  // rarely, it is asked about before the value is used.
  for (const EntryDef& row : kEntryDefs) {
    if (row.kind != EntryKind::Number) continue;
    const NumberReading& reading = values.*row.reading;
    if (!reading.commaBetweenDigits) continue;
    const std::string question =
        CommaQuestion(row.name, entries.*row.text, FormatNumber(reading.value), !row.unit.empty());
    if (!view.Confirm(question, row.entry)) return std::nullopt;
  }
  return values;
}

RunOutcome DrawingRun(const DialogEntries& entries, const ReadResult& picked, RunView& view) {
  PathResult line{picked.status, {}};
  if (picked.status == ReadStatus::Points) {
    line.points = {{picked.points.x1, picked.points.y1}, {picked.points.x2, picked.points.y2}};
  }
  return Draw(entries, line, Picked::Line, view);
}

RunOutcome DrawingRunAlongPath(const DialogEntries& entries, const PathResult& path, RunView& view) {
  return Draw(entries, path, Picked::Path, view);
}

RunOutcome DrawingRunOverArea(const DialogEntries& entries, const PathResult& picked, RunView& view) {
  return Draw(entries, picked, Picked::Area, view);
}

}  // namespace vyrel
