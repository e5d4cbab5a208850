#include "run/copy_blocks.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <system_error>

#include "run/output_file.h"

namespace vyrel {

namespace {

// About this much text per batch: enough that handing a batch between two
// threads and writing it are rare beside the work (under wine each hand-over
// costs a call to the wine server), little enough that the buffers stay small.
constexpr std::size_t kBatchBytes = std::size_t{64} << 10;

// Building a copy takes one to two times as long as writing it (the longer
// on an oblique line, where no coordinate repeats): four workers keep ahead
// of the writes with room to spare.
constexpr unsigned kMostWorkers = 4;

// Two buffers per worker, so that each can fill one while the caller writes
// another.
constexpr std::size_t kSlotsPerWorker = 2;

// The items per batch for about kBatchBytes, judged by the last one, whose
// coordinates are as a rule the longest, and by the plan of most copies; as
// many as kBatchBytes when that item writes nothing.
std::int64_t ItemsPerBatch(std::size_t lastItemBytes) {
  return static_cast<std::int64_t>(std::max<std::size_t>(1, kBatchBytes / std::max<std::size_t>(1, lastItemBytes)));
}

std::int64_t CopiesPerBatch(const Leg& leg) {
  if (leg.copyCount < 1) return 1;
  NumberTextCache texts;
  std::string block;
  const CopyPlan& most = CopyPlanOf(leg.plan, std::min<std::int64_t>(leg.copyCount, 2));
  AppendCopyBlock(block, CopyFigure(leg.placed, leg.copyCount, leg.step), most, texts);
  return ItemsPerBatch(block.size() + (CopyRecordCount(most) > 0 || !leg.plan.joined ? kBlockEnd.size() : 0));
}

// Judged by the last line uncut: a cut line is no longer than its bound.
std::int64_t LinesPerBatch(const Leg& leg) {
  const std::int64_t lines = JoinedLineCount(leg.plan);
  if (lines < 1) return 1;
  NumberTextCache texts;
  std::string line;
  AppendJoinedLines(line, leg.plan, leg.placed, leg.step, lines, lines, {}, texts);
  return ItemsPerBatch(line.size());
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

}  // namespace

unsigned CopyWorkerCount() {
  // On one core, or when the count is unknown (0), the writer builds too.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? std::min(cores - 1, kMostWorkers) : 0;
}

double EstimatedOutputBytes(const Leg& leg) {
  const Strip* cut = leg.cut ? &*leg.cut : nullptr;
  NumberTextCache texts;
  std::string text;
  const double copies = SpreadEstimate(leg.copyCount, [&](std::int64_t k) {
    text.clear();
    AppendLegCopies(text, leg.plan, leg.placed, leg.step, k, k, kBlockEnd, texts, cut);
    return static_cast<double>(text.size());
  });
  const std::int64_t lineCount = JoinedLineCount(leg.plan);
  if (lineCount == 0) return copies;
  const double lines = SpreadEstimate(lineCount, [&](std::int64_t n) {
    text.clear();
    AppendJoinedLines(text, leg.plan, leg.placed, leg.step, n, n, {}, texts, cut);
    return static_cast<double>(text.size());
  });
  return copies + lines + static_cast<double>(kBlockEnd.size());
}

CopyBlocks::CopyBlocks(const Leg& leg, unsigned mostWorkers)
    : leg_(leg),
      cut_(leg_.cut ? &*leg_.cut : nullptr),
      lineCount_(JoinedLineCount(leg.plan)),
      copiesPerBatch_(CopiesPerBatch(leg)),
      linesPerBatch_(LinesPerBatch(leg)),
      copyBatches_(leg.copyCount > 0 ? (leg.copyCount - 1) / copiesPerBatch_ + 1 : 0),
      batchCount_(copyBatches_ + (lineCount_ > 0 ? (lineCount_ - 1) / linesPerBatch_ + 1 : 0)) {
  // No more workers than batches, and none for a single batch, which nothing
  // could be written beside. Worker w builds batches w, w + workers,
  // w + 2 workers, ..., batch b into slot b % slots.
  workerCount_ = batchCount_ > 1
                     ? static_cast<unsigned>(std::min<std::int64_t>(mostWorkers, batchCount_))
                     : 0;
  slots_ = std::vector<Slot>(std::max<std::size_t>(1, workerCount_ * kSlotsPerWorker));
  // Room for the longest batch, made here: the workers never allocate, so
  // memory does not grow with the run, and a worker cannot fail. A batch of
  // copies holds at most the first and the last copy, either of them cut,
  // and the ones between.
  const LegPlan& plan = leg.plan;
  const auto longest = [&](const CopyPlan& copy) {
    const std::size_t whole = LongestCopyBlock(copy, NumberText::kCapacity);
    return (cut_ ? std::max(whole, LongestCutCopyBlock(copy, NumberText::kCapacity)) : whole) + kBlockEnd.size();
  };
  const std::size_t copiesRoom = static_cast<std::size_t>(copiesPerBatch_) * longest(plan.between) +
                                 (plan.joined || cut_ ? longest(plan.first) + longest(plan.last) : 0);
  const std::size_t linesRoom =
      lineCount_ > 0 ? static_cast<std::size_t>(linesPerBatch_) * SegmentRecordSize(NumberText::kCapacity) +
                           kBlockEnd.size()
                     : 0;
  for (Slot& slot : slots_) slot.text.reserve(std::max(copiesRoom, linesRoom));
  workers_.reserve(workerCount_);
  try {
    for (unsigned w = 0; w < workerCount_; ++w) workers_.emplace_back(&CopyBlocks::Work, this, w);
  } catch (const std::system_error&) {
    // Each worker has its share of the batches: without all of them, none.
    // Next then builds every batch itself.
    StopWorkers();
    workers_.clear();
  }
}

CopyBlocks::~CopyBlocks() { StopWorkers(); }

void CopyBlocks::StopWorkers() {
  stop_ = true;
  for (Slot& slot : slots_) slot.free.release();
  for (std::thread& t : workers_) {
    if (t.joinable()) t.join();
  }
}

std::int64_t CopyBlocks::LastItem(std::int64_t batch) const {
  if (batch < copyBatches_) return std::min(leg_.copyCount, (batch + 1) * copiesPerBatch_);
  return leg_.copyCount + std::min(lineCount_, (batch - copyBatches_ + 1) * linesPerBatch_);
}

void CopyBlocks::Build(std::string& text, std::int64_t batch, NumberTextCache& texts) const {
  text.clear();
  [[maybe_unused]] const std::size_t room = text.capacity();
  const std::int64_t first = batch > 0 ? LastItem(batch - 1) + 1 : 1;
  const std::int64_t last = LastItem(batch);
  if (batch < copyBatches_) {
    AppendLegCopies(text, leg_.plan, leg_.placed, leg_.step, first, last, kBlockEnd, texts, cut_);
  } else {
    AppendJoinedLines(text, leg_.plan, leg_.placed, leg_.step, first - leg_.copyCount,
                      last - leg_.copyCount, kBlockEnd, texts, cut_);
  }
  // The room reserved at the start held the whole batch: a worker never
  // allocates, so memory stays flat and building cannot fail.
  assert(text.capacity() == room);
}

// Fills each of its batches into its slot once the caller has taken what the
// slot held before.
void CopyBlocks::Work(unsigned worker) {
  NumberTextCache texts;
  for (std::int64_t batch = worker; batch < batchCount_; batch += workerCount_) {
    Slot& slot = slots_[static_cast<std::size_t>(batch) % slots_.size()];
    slot.free.acquire();
    if (stop_) return;
    Build(slot.text, batch, texts);
    slot.full.release();
  }
}

CopyBatch CopyBlocks::Next() {
  const std::int64_t batch = nextToHand_++;
  Slot& slot = slots_[static_cast<std::size_t>(batch) % slots_.size()];
  if (workers_.empty()) {
    Build(slot.text, batch, ownTexts_);
    return {LastItem(batch), slot.text};
  }
  // The batch handed out before has been written: its slot is free again.
  if (batch > 0) slots_[static_cast<std::size_t>(batch - 1) % slots_.size()].free.release();
  slot.full.acquire();
  return {LastItem(batch), slot.text};
}

}  // namespace vyrel
