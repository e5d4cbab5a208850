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

CopyBlocks::CopyBlocks(std::span<const RunSection> sections, unsigned mostWorkers) { Plan(sections, mostWorkers); }

CopyBlocks::CopyBlocks(const Leg& leg, unsigned mostWorkers) : ownLeg_{leg} {
  const RunSection section{&ownLeg_.front(), nullptr};
  Plan({&section, 1}, mostWorkers);
}

void CopyBlocks::Plan(std::span<const RunSection> sections, unsigned mostWorkers) {
  // Each section's batches, and room for the longest batch of any of them.
  std::size_t room = 0;
  sections_.reserve(sections.size());
  for (const RunSection& section : sections) {
    SectionBatches p;
    p.of = section;
    p.firstBatch = batchCount_;
    if (section.leg) {
      const Leg& leg = *section.leg;
      p.copies = leg.copyCount;
      p.lines = JoinedLineCount(leg.plan);
      p.copiesPerBatch = p.copies > 0 ? ItemsPerBatch(LastCopyBytes(leg, kBlockEnd.size())) : 1;
      p.linesPerBatch = p.lines > 0 ? ItemsPerBatch(LastJoinedLineBytes(leg)) : 1;
      room = std::max(room, LongestLegCopies(leg, p.copiesPerBatch, NumberText::kCapacity, kBlockEnd.size()));
    } else {
      p.lines = RowLineCount(*section.rowLines);
      p.linesPerBatch = p.lines > 0 ? ItemsPerBatch(SegmentRecordSize(NumberText::kCapacity)) : 1;
    }
    if (p.lines > 0) {
      room = std::max(room, static_cast<std::size_t>(p.linesPerBatch) * SegmentRecordSize(NumberText::kCapacity) +
                                kBlockEnd.size());
    }
    p.copyBatches = p.copies > 0 ? (p.copies - 1) / p.copiesPerBatch + 1 : 0;
    batchCount_ += p.copyBatches + (p.lines > 0 ? (p.lines - 1) / p.linesPerBatch + 1 : 0);
    sections_.push_back(p);
  }
  // No more workers than batches, and none for a single batch, which nothing
  // could be written beside. Worker w builds batches w, w + workers,
  // w + 2 workers, ..., batch b into slot b % slots.
  workerCount_ = batchCount_ > 1
                     ? static_cast<unsigned>(std::min<std::int64_t>(mostWorkers, batchCount_))
                     : 0;
  slots_ = std::vector<Slot>(std::max<std::size_t>(1, workerCount_ * kSlotsPerWorker));
  // Room for the longest batch, made here: the workers never allocate, so
  // memory does not grow with the run, and a worker cannot fail.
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

std::size_t CopyBlocks::SectionOf(std::int64_t batch) const {
  // The last section whose first batch is at most `batch` and that has batches.
  const auto after = std::upper_bound(sections_.begin(), sections_.end(), batch,
                                      [](std::int64_t b, const SectionBatches& p) { return b < p.firstBatch; });
  return static_cast<std::size_t>(after - sections_.begin()) - 1;
}

std::int64_t CopyBlocks::LastItem(const SectionBatches& section, std::int64_t batchInSection) const {
  if (batchInSection < section.copyBatches) return std::min(section.copies, (batchInSection + 1) * section.copiesPerBatch);
  return section.copies + std::min(section.lines, (batchInSection - section.copyBatches + 1) * section.linesPerBatch);
}

void CopyBlocks::Build(std::string& text, std::int64_t batch, NumberTextCache& texts) const {
  text.clear();
  [[maybe_unused]] const std::size_t room = text.capacity();
  const SectionBatches& section = sections_[SectionOf(batch)];
  const std::int64_t inSection = batch - section.firstBatch;
  const std::int64_t first = inSection > 0 ? LastItem(section, inSection - 1) + 1 : 1;
  const std::int64_t last = LastItem(section, inSection);
  if (section.of.leg) {
    AppendLegItems(text, *section.of.leg, first, last, kBlockEnd, texts);
  } else {
    AppendRowLines(text, *section.of.rowLines, first, last, kBlockEnd, texts);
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
  const std::size_t section = SectionOf(batch);
  const std::int64_t last = LastItem(sections_[section], batch - sections_[section].firstBatch);
  if (workers_.empty()) {
    Build(slot.text, batch, ownTexts_);
    return {last, slot.text, section};
  }
  // The batch handed out before has been written: its slot is free again.
  if (batch > 0) slots_[static_cast<std::size_t>(batch - 1) % slots_.size()].free.release();
  slot.full.acquire();
  return {last, slot.text, section};
}

}  // namespace vyrel
