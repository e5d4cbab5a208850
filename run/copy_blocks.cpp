#include "run/copy_blocks.h"

#include <algorithm>
#include <system_error>

#include "run/exchange.h"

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

// The copies per batch for about kBatchBytes, judged by the last copy, whose
// coordinates are as a rule the longest.
std::int64_t CopiesPerBatch(const PointTable& framePoints, Point repeatStep, const CopyPlan& plan,
                            std::int64_t copyCount) {
  if (copyCount < 1) return 1;
  PointTable lastCopy{};
  CopyFigure(framePoints, lastCopy, copyCount, repeatStep);
  NumberTextCache texts;
  std::string block;
  BuildCopyBlock(block, lastCopy, plan, texts);
  const std::size_t copyBytes = block.size() + kBlockEnd.size();
  return static_cast<std::int64_t>(std::max<std::size_t>(1, kBatchBytes / copyBytes));
}

}  // namespace

unsigned CopyWorkerCount() {
  // On one core, or when the count is unknown (0), the writer builds too.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? std::min(cores - 1, kMostWorkers) : 0;
}

CopyBlocks::CopyBlocks(const PointTable& framePoints, Point repeatStep, const CopyPlan& plan,
                       std::int64_t copyCount, unsigned mostWorkers)
    : framePoints_(framePoints),
      repeatStep_(repeatStep),
      plan_(plan),
      copyCount_(copyCount),
      copiesPerBatch_(CopiesPerBatch(framePoints, repeatStep, plan, copyCount)),
      batchCount_(copyCount > 0 ? (copyCount - 1) / copiesPerBatch_ + 1 : 0) {
  // No more workers than batches, and none for a single batch, which nothing
  // could be written beside. Worker w builds batches w, w + workers,
  // w + 2 workers, ..., batch b into slot b % slots.
  workerCount_ = batchCount_ > 1
                     ? static_cast<unsigned>(std::min<std::int64_t>(mostWorkers, batchCount_))
                     : 0;
  slots_ = std::vector<Slot>(std::max<std::size_t>(1, workerCount_ * kSlotsPerWorker));
  // Room for the longest batch, made here: the workers never allocate, so
  // memory does not grow with the run, and a worker cannot fail.
  const std::size_t room =
      static_cast<std::size_t>(copiesPerBatch_) *
      (LongestCopyBlock(plan, NumberText::kCapacity) + kBlockEnd.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].batch = static_cast<std::int64_t>(i);
    slots_[i].text.reserve(room);
  }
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
  for (Slot& slot : slots_) {
    // Taking the lock orders the stop before a worker's next look at it.
    { std::lock_guard lock(slot.mutex); }
    slot.changed.notify_all();
  }
  for (std::thread& t : workers_) {
    if (t.joinable()) t.join();
  }
}

std::int64_t CopyBlocks::LastCopy(std::int64_t batch) const {
  return std::min(copyCount_, (batch + 1) * copiesPerBatch_);
}

void CopyBlocks::Build(std::string& text, std::int64_t batch, NumberTextCache& texts) const {
  text.clear();
  PointTable copyPoints{};
  for (std::int64_t k = batch * copiesPerBatch_ + 1; k <= LastCopy(batch); ++k) {
    CopyFigure(framePoints_, copyPoints, k, repeatStep_);
    BuildCopyBlock(text, copyPoints, plan_, texts);
    text.append(kBlockEnd);
  }
}

// Fills each of its batches into its slot once the caller has taken what the
// slot held before.
void CopyBlocks::Work(unsigned worker) {
  NumberTextCache texts;
  for (std::int64_t batch = worker; batch < batchCount_; batch += workerCount_) {
    Slot& slot = slots_[static_cast<std::size_t>(batch) % slots_.size()];
    {
      std::unique_lock lock(slot.mutex);
      slot.changed.wait(lock, [&] { return stop_ || (slot.batch == batch && !slot.ready); });
      if (stop_) return;
    }
    Build(slot.text, batch, texts);
    {
      std::lock_guard lock(slot.mutex);
      slot.ready = true;
    }
    slot.changed.notify_one();
  }
}

CopyBatch CopyBlocks::Next() {
  const std::int64_t batch = nextToHand_++;
  Slot& slot = slots_[static_cast<std::size_t>(batch) % slots_.size()];
  if (workers_.empty()) {
    Build(slot.text, batch, ownTexts_);
    return {LastCopy(batch), slot.text};
  }
  // The slot of the batch handed out before is free again.
  if (batch > 0) {
    Slot& previous = slots_[static_cast<std::size_t>(batch - 1) % slots_.size()];
    {
      std::lock_guard lock(previous.mutex);
      previous.ready = false;
      previous.batch += static_cast<std::int64_t>(slots_.size());
    }
    previous.changed.notify_one();
  }
  std::unique_lock lock(slot.mutex);
  slot.changed.wait(lock, [&] { return slot.batch == batch && slot.ready; });
  return {LastCopy(batch), slot.text};
}

}  // namespace vyrel
