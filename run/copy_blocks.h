// The records of a leg, built ahead on worker threads while the caller writes
// the ones before: a batch of consecutive copies' blocks at a time, and then
// of the lines joined over the copies, into a few buffers that are reused, so
// that memory stays the same however many copies a run has, and handed out
// in the order of the output.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "figure/figure.h"
#include "figure/leg.h"

namespace vyrel {

// A batch of a leg's items (LegItemCount): copies, or joined lines.
struct CopyBatch {
  std::int64_t last = 0;  // the number of the batch's last item
  std::string_view text;  // its copies' blocks, each followed by kBlockEnd, or its joined lines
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
  // The leg's items (AppendLegItems), its copies and then its joined lines,
  // on up to mostWorkers threads; with none, Next builds each batch itself.
  CopyBlocks(const Leg& leg, unsigned mostWorkers);
  CopyBlocks(const CopyBlocks&) = delete;
  CopyBlocks& operator=(const CopyBlocks&) = delete;
  // Stops the workers, also in the middle of the run, and waits for them.
  ~CopyBlocks();

  // The next batch, once it is built. Its text holds until the next call.
  // Only while items are left.
  CopyBatch Next();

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

  void Work(unsigned worker);
  void Build(std::string& text, std::int64_t batch, NumberTextCache& texts) const;
  std::int64_t LastItem(std::int64_t batch) const;
  void StopWorkers();

  const Leg leg_;
  const std::int64_t lineCount_;  // the joined lines
  const std::int64_t copiesPerBatch_;
  const std::int64_t linesPerBatch_;
  const std::int64_t copyBatches_;  // the batches of copies; the batches of lines follow
  const std::int64_t batchCount_;
  unsigned workerCount_ = 0;  // as planned; each worker's batches follow from it

  std::vector<Slot> slots_;
  std::int64_t nextToHand_ = 0;  // the batch Next gives
  std::atomic<bool> stop_{false};
  NumberTextCache ownTexts_;  // for building in Next when there is no worker
  std::vector<std::thread> workers_;
};

}  // namespace vyrel
