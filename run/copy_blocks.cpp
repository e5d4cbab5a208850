#include "run/copy_blocks.h"

#include <algorithm>
#include <cassert>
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

}  // namespace

unsigned CopyWorkerCount() {
  // On one core, or when the count is unknown (0), the writer builds too.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? std::min(cores - 1, kMostWorkers) : 0;
}

CopyBlocks::CopyBlocks(const Leg& leg, unsigned mostWorkers)
    : leg_(leg),
      lineCount_(JoinedLineCount(leg.plan)),
      copiesPerBatch_(leg.copyCount > 0 ? ItemsPerBatch(LastCopyBytes(leg, kBlockEnd.size())) : 1),
      linesPerBatch_(lineCount_ > 0 ? ItemsPerBatch(LastJoinedLineBytes(leg)) : 1),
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
  // memory does not grow with the run, and a worker cannot fail.
  const std::size_t copiesRoom = LongestLegCopies(leg, copiesPerBatch_, NumberText::kCapacity, kBlockEnd.size());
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
  AppendLegItems(text, leg_, first, last, kBlockEnd, texts);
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
