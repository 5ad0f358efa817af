/*
 * Shares items among threads through an atomic counter, so a thread that draws short items takes
 * more of them. The caller meanwhile sleeps on a condition variable and wakes to tick, or does the
 * work itself when there are no threads. The shared state lives on Run's stack, so the threads are
 * joined before it returns.
 */
#include "file_comparison/parallel_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace twinfile {
namespace {

constexpr std::size_t kMaxWorkers = 16;
constexpr std::size_t kItemsPerWorker = 4;
constexpr auto kTick = std::chrono::milliseconds(15);

}  // namespace

ParallelRunner::ParallelRunner(std::size_t count) : count_(count) {
  // hardware_concurrency may return 0; the floor of 1 also keeps the clamp's upper bound from
  // falling below its lower one.
  const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  // With 8 cores, 7 items give 1 worker, 20 give 5 and 100 give 8.
  workers_ = std::clamp<std::size_t>(count / kItemsPerWorker, 1, std::min(cores, kMaxWorkers));
}

void ParallelRunner::Run(const std::function<void(std::size_t, std::size_t)>& work,
                         const std::function<void()>& on_tick) const {
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable worker_done;
  std::size_t finished_workers = 0;

  std::vector<std::thread> threads;
  if (workers_ > 1) {
    threads.reserve(workers_);
    for (std::size_t worker = 0; worker < workers_; ++worker) {
      try {
        threads.emplace_back([&, worker] {
          for (std::size_t item = next.fetch_add(1); item < count_; item = next.fetch_add(1))
            work(worker, item);
          // Counting under the mutex keeps the caller from missing the notification between its
          // check and its wait.
          std::lock_guard lock(mutex);
          ++finished_workers;
          worker_done.notify_one();
        });
      } catch (const std::system_error&) {
        break;  // fewer threads than wanted: those started share all the items
      }
    }
  }

  if (threads.empty()) {
    for (std::size_t item = next.fetch_add(1); item < count_; item = next.fetch_add(1)) {
      work(0, item);
      on_tick();
    }
    on_tick();
    return;
  }

  // Fewer threads than workers_ may have started, and waiting for the full number would then never
  // end.
  const std::size_t started = threads.size();
  {
    std::unique_lock lock(mutex);
    while (!worker_done.wait_for(lock, kTick, [&] { return finished_workers == started; })) {
      // Unlocked during the tick so that finishing workers need not wait for it.
      lock.unlock();
      on_tick();
      lock.lock();
    }
  }
  for (std::thread& thread : threads) thread.join();
  // Also when the workers were done before the first wait: the last tick sees every item done.
  on_tick();
}

}  // namespace twinfile
