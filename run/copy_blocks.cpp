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

// The copies per batch for about kBatchBytes, judged by the last copy, whose
// coordinates are as a rule the longest.
std::int64_t CopiesPerBatch(const Leg& leg) {
  if (leg.copyCount < 1) return 1;
  NumberTextCache texts;
  std::string block;
  AppendLegCopy(block, leg, leg.copyCount, texts);
  const std::size_t copyBytes = block.size() + kBlockEnd.size();
  return static_cast<std::int64_t>(std::max<std::size_t>(1, kBatchBytes / copyBytes));
}

}  // namespace

unsigned CopyWorkerCount() {
  // On one core, or when the count is unknown (0), the writer builds too.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? std::min(cores - 1, kMostWorkers) : 0;
}

double EstimatedOutputBytes(const PointTable& framePoints, Point repeatStep, const CopyPlan& plan,
                            std::int64_t copyCount) {
  // A copy from each of this many equal parts of the run: a coordinate's text
  // is as long as its value has digits, and a row of copies may have short
  // texts at a regular spacing (0.001 * k), which a few samples would miss or
  // meet too often. Each part's copy lies at its own place within the part,
  // by the golden ratio, so that no spacing of the run can line up with them.
  constexpr std::int64_t kParts = 1024;
  if (copyCount < 1) return 0;
  const std::int64_t parts = std::min(copyCount, kParts);
  NumberTextCache texts;
  std::string block;
  double bytes = 0;
  for (std::int64_t i = 0; i < parts; ++i) {
    const double place = static_cast<double>(i) * 0.6180339887498949;
    const double within = place - std::floor(place);
    const double copies = static_cast<double>(copyCount) / static_cast<double>(parts);
    const auto k = std::min(copyCount, 1 + static_cast<std::int64_t>((static_cast<double>(i) + within) * copies));
    block.clear();
    AppendCopyBlock(block, CopyFigure(framePoints, k, repeatStep), plan, texts);
    bytes += static_cast<double>(block.size() + kBlockEnd.size());
  }
  return bytes / static_cast<double>(parts) * static_cast<double>(copyCount);
}

namespace {

Leg LegOf(const PointTable& framePoints, Point repeatStep, const CopyPlan& plan, std::int64_t copyCount) {
  Leg leg;
  leg.placed = framePoints;
  leg.step = repeatStep;
  leg.plan = plan;
  leg.copyCount = copyCount;
  leg.repeatCount = static_cast<double>(copyCount);
  return leg;
}

}  // namespace

CopyBlocks::CopyBlocks(const PointTable& framePoints, Point repeatStep, const CopyPlan& plan,
                       std::int64_t copyCount, unsigned mostWorkers)
    : CopyBlocks(LegOf(framePoints, repeatStep, plan, copyCount), mostWorkers) {}

CopyBlocks::CopyBlocks(const Leg& leg, unsigned mostWorkers)
    : leg_(leg),
      copyCount_(leg.copyCount),
      copiesPerBatch_(CopiesPerBatch(leg)),
      batchCount_(copyCount_ > 0 ? (copyCount_ - 1) / copiesPerBatch_ + 1 : 0) {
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
      (LongestLegCopy(leg, NumberText::kCapacity) + kBlockEnd.size());
  for (Slot& slot : slots_) slot.text.reserve(room);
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

std::int64_t CopyBlocks::LastCopy(std::int64_t batch) const {
  return std::min(copyCount_, (batch + 1) * copiesPerBatch_);
}

void CopyBlocks::Build(std::string& text, std::int64_t batch, NumberTextCache& texts) const {
  text.clear();
  [[maybe_unused]] const std::size_t room = text.capacity();
  for (std::int64_t k = batch * copiesPerBatch_ + 1; k <= LastCopy(batch); ++k) {
    AppendLegCopy(text, leg_, k, texts);
    text.append(kBlockEnd);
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
    return {LastCopy(batch), slot.text};
  }
  // The batch handed out before has been written: its slot is free again.
  if (batch > 0) slots_[static_cast<std::size_t>(batch - 1) % slots_.size()].free.release();
  slot.full.acquire();
  return {LastCopy(batch), slot.text};
}

}  // namespace vyrel
