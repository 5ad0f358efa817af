// Runs independent pieces of work on several cores while the calling thread stays in charge.
#pragma once

#include <cstddef>
#include <functional>

namespace twinfile {

class ParallelRunner final {
 public:
  // Sizes the pool for `count` items: one thread (the caller's own) for a handful of items, up
  // to the number of cores for many.
  explicit ParallelRunner(std::size_t count);

  std::size_t workers() const { return workers_; }

  // Calls work(worker, item) once for every item in [0, count), each worker number used by one
  // thread at a time. The calling thread waits and calls on_tick() every few milliseconds and
  // once more when all items are done; on_tick runs on the calling thread only. `work` must not
  // throw.
  void Run(const std::function<void(std::size_t worker, std::size_t item)>& work,
           const std::function<void()>& on_tick) const;

 private:
  std::size_t count_;
  std::size_t workers_;
};

}  // namespace twinfile
