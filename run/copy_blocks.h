// The records of a run, built ahead on worker threads while the caller writes
// the ones before: leg by leg (each row of a leg is a leg of its own), a
// batch of consecutive copies' blocks at a time, and then of the lines joined
// over the copies, and where rows are joined the lines across them, into a
// few buffers that are reused, so that memory stays the same however many
// copies and rows a run has, and handed out in the order of the output. One
// set of workers serves the whole run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "figure/figure.h"
#include "figure/leg.h"
#include "figure/row_joins.h"

namespace vyrel {

// One section of a run's output, in the order it is written: a leg's items
// (LegItemCount: its copies, then its joined lines), or the lines joined over
// the rows of a leg (RowLineCount). Either pointer; what it points to
// outlives the CopyBlocks.
struct RunSection {
  const Leg* leg = nullptr;
  const RowLines* rowLines = nullptr;
};

// The items of a section: its leg's (LegItemCount), or its lines across the
// rows (RowLineCount).
std::int64_t SectionItemCount(const RunSection& section);

// A batch of items: copies, or joined lines, of one section or of a few
// small ones whole, following on from the batch before.
struct CopyBatch {
  std::int64_t last = 0;    // the number of the batch's last item, within its last section
  std::string_view text;    // its copies' blocks, each followed by kBlockEnd, or its joined lines
  std::size_t section = 0;  // the section its last item belongs to
};

// As many workers as keep ahead of the writes, leaving a core to the writer;
// none on a single core.
unsigned CopyWorkerCount();

// A counting semaphore, for the hand-off of a buffer between two threads.
// Not std::counting_semaphore: on Windows, which has no futex, GCC 12's
// libstdc++ waits through its fallback __waiter_pool, which looks at the
// count, then waits on its condition variable without looking again under
// the mutex, and notifies without taking the mutex; a release between the
// look and the wait is lost and the waiter waits for ever (under wine
// within a few thousand hand-offs). Here the count is read and changed under
// the mutex that the wait releases.
class Semaphore {
 public:
  explicit Semaphore(int count) : count_(count) {}
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  void acquire() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return count_ > 0; });
    --count_;
  }
  void release() {
    {
      const std::lock_guard lock(mutex_);
      ++count_;
    }
    released_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  int count_;
};

class CopyBlocks {
 public:
  // The sections' items one section after another (a leg's by AppendLegItems, the
  // lines across rows by AppendRowLines), on up to mostWorkers threads; with
  // none, Next builds each batch itself. Room for the largest batch of the
  // whole run is made here, once.
  CopyBlocks(std::span<const RunSection> sections, unsigned mostWorkers);
  // A single leg's items, the leg kept by the CopyBlocks.
  CopyBlocks(const Leg& leg, unsigned mostWorkers);
  CopyBlocks(const CopyBlocks&) = delete;
  CopyBlocks& operator=(const CopyBlocks&) = delete;
  // Stops the workers, also in the middle of the run, and waits for them.
  ~CopyBlocks();

  // The next batch, once it is built. Its text holds until the next call.
  // Only while batches are left.
  CopyBatch Next();

  // The batches of the whole run: Next gives each of them in turn.
  std::int64_t BatchCount() const { return batchCount_; }

 private:
  // A slot of its own cache line, shared by the worker that fills it and the
  // caller only: a worker writes its text's length with every record, which
  // must not slow down the threads at the slots beside. The hand-off:
  //   worker:  free.acquire(); build the batch into text; full.release();
  //   caller:  full.acquire(); write text; free.release() at the next call.
  // The stop releases free once more, so that a waiting worker wakes and
  // sees it; the slot may be free already, so free may count two.
  struct alignas(64) Slot {
    Semaphore free{1};
    Semaphore full{0};
    std::string text;
  };

  // How a section's items fall into batches of its own: its copies'
  // batches, then its lines'.
  struct SectionBatches {
    RunSection of;
    std::int64_t copies = 0;  // its copies (none for lines across rows)
    std::int64_t lines = 0;   // its joined lines, or its lines across rows
    std::int64_t copiesPerBatch = 1;
    std::int64_t linesPerBatch = 1;
    std::int64_t copyBatches = 0;
  };
  // Sections first to last batched on its own (one section), or put
  // together whole into one batch; its batches numbered on from the units
  // before.
  struct Unit {
    std::size_t first = 0;
    std::size_t last = 0;
    bool together = false;
    std::int64_t firstBatch = 0;
  };

  void Plan(std::span<const RunSection> sections, unsigned mostWorkers);
  void Work(unsigned worker);
  void Build(std::string& text, std::int64_t batch, NumberTextCache& texts) const;
  // The unit that batch b belongs to.
  std::size_t UnitOf(std::int64_t batch) const;
  std::int64_t LastItem(const SectionBatches& section, std::int64_t batchInSection) const;
  // Where batch b ends: its last section and item, without its text.
  CopyBatch Ends(std::int64_t batch) const;
  void StopWorkers();

  std::vector<Leg> ownLeg_;  // the single leg's, when given one
  std::vector<SectionBatches> sections_;
  std::vector<Unit> units_;
  std::int64_t batchCount_ = 0;
  unsigned workerCount_ = 0;  // as planned; each worker's batches follow from it

  std::vector<Slot> slots_;
  std::int64_t nextToHand_ = 0;  // the batch Next gives
  std::atomic<bool> stop_{false};
  NumberTextCache ownTexts_;  // for building in Next when there is no worker
  std::vector<std::thread> workers_;
};

}  // namespace vyrel
