#include "run/drawing_run.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "figure/corners.h"
#include "figure/figure.h"
#include "figure/leg.h"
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


// The draw command along the picked points: a leg from each point to the
// next, their copies one after another in one output. The points read as
// two (base and direction) make the one line of the classic run, whose
// progress bar counts its copies as counted (a fraction in copy mode); along
// a path it counts every copy of every leg.
RunOutcome Draw(const DialogEntries& entries, const PathResult& picked, bool alongPath, RunView& view) {
  const std::optional<EntryValues> values = CheckEntries(entries, view);
  if (!values) return RunOutcome::BackToDialog;

  // The picked points, as read at start: a fault in them ends the run, since
  // no entry of the dialog can mend it.
  if (picked.status != ReadStatus::Points) {
    if (picked.status != ReadStatus::NoLines) view.ShowWarning(ReadWarning(picked.status), Entry::None);
    return RunOutcome::EndedWithoutOutput;
  }

  // A leg whose two points coincide has no direction and is left out; when
  // every leg is such, the host shows the message instead.
  const LegOptions options = LegOptionsOf(*values);
  std::vector<Leg> legs;
  std::vector<LegLine> lines;  // each leg's picked points
  for (std::size_t i = 1; i < picked.points.size(); ++i) {
    const Point from = picked.points[i - 1];
    const Point to = picked.points[i];
    if (to.x - from.x == 0 && to.y - from.y == 0) continue;
    std::optional<Leg> leg = LayOutLeg(options, from, to);
    // The host is told of numbers beyond a double's range instead of being
    // given a pattern.
    if (!leg) return EndWithMessage(RangeMessageRecord, view);
    legs.push_back(*leg);
    lines.push_back({from, to});
  }
  if (legs.empty()) return EndWithMessage(MessageRecord, view);
  // Along a path, mitred or butted at the corners: a corner too sharp for
  // the band is told, and the user may choose otherwise.
  if (alongPath) {
    if (const std::optional<std::size_t> corner = CutCorners(options, lines, legs)) {
      return BackToDialog(CornerTooSharpWarning(*corner), view);
    }
  }

  // Before the first byte: room on the disk for the most the records
  // written can take, every number as wide as its text can be, and the
  // working file, which another run may hold.
  double mostBytes = 0;
  double records = 0;
  std::int64_t copies = 0;
  for (const Leg& leg : legs) {
    mostBytes += MostLegBytes(leg, kWidestNumber, kBlockEnd.size());
    records += LegRecordCount(leg);
    copies += leg.copyCount;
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
    for (const Leg& leg : legs) bytes += EstimatedOutputBytes(leg, kBlockEnd);
    const auto shownRecords = static_cast<std::int64_t>(std::min(records, 9e18));
    if (!view.Confirm(FloodQuestion(copies, shownRecords, bytes), Entry::Width)) return RunOutcome::BackToDialog;
  }
  OutputFile out;
  switch (out.Open()) {
    case OpenStatus::Opened: break;
    case OpenStatus::Taken: return BackToDialog(warning::kWorkingFileHeld, view);
    case OpenStatus::Failed: return EndWithFailedWrite(out, view);
  }

  // The progress bar counts the copies; the joined lines of a leg take
  // their share of its copies' part.
  view.ShowProgress(static_cast<float>(alongPath ? static_cast<double>(copies) : legs[0].repeatCount));

  // The copies' blocks and then the joined lines are built ahead, a batch
  // at a time, from one plan per leg and from texts formatted once, and each
  // batch goes out in one write. temp.txt changes only when the whole output
  // is in place of it.
  std::int64_t done = 0;  // the copies of the legs before
  for (const Leg& leg : legs) {
    CopyBlocks blocks(leg, CopyWorkerCount());
    const std::int64_t items = LegItemCount(leg.plan);
    for (std::int64_t item = 1; item <= items;) {
      const CopyBatch batch = blocks.Next();
      for (; item <= batch.last; ++item) {
        view.SetProgressValue(static_cast<float>(static_cast<double>(done) + LegProgress(leg.plan, item)));
        if (view.CancelRequested()) {
          out.Abandon();
          return RunOutcome::Cancelled;
        }
      }
      if (!out.Write(batch.text)) return EndWithFailedWrite(out, view);
    }
    done += leg.copyCount;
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
  return Draw(entries, line, false, view);
}

RunOutcome DrawingRunAlongPath(const DialogEntries& entries, const PathResult& path, RunView& view) {
  return Draw(entries, path, true, view);
}

RunOutcome DrawingRunOverArea(const DialogEntries& entries, const PathResult& picked, RunView& view) {
  // Until the rows are laid: the first row, along the first two points.
  PathResult line = picked;
  if (line.points.size() > 2) line.points.resize(2);
  return Draw(entries, line, false, view);
}

}  // namespace vyrel
