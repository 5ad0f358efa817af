#include "file_comparison/digest_planner.h"

#include "file_comparison/content_digest.h"
#include "file_comparison/parallel_runner.h"
#include "file_comparison/unique_fd.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace twinfile {
namespace {

class Planner final {
 public:
  Planner(std::vector<WalkEntry>& entries, const std::function<void(std::size_t)>& on_final)
      : entries_(entries), on_final_(on_final), sizes_(entries.size()), final_(entries.size()) {}

  void Run() {
    ReadSizes();
    HashHeadsOfSharedSizes();
    HashWholeOfSharedHeads();
  }

 private:
  // Stage 1: the size of every file from its status.
  void ReadSizes() {
    ParallelRunner runner(entries_.size());
    runner.Run(
        [&](std::size_t, std::size_t i) {
          struct stat status {};
          if (::stat(entries_[i].path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            Finish(i, false);
            return;
          }
          sizes_[i] = static_cast<std::uint64_t>(status.st_size);
          StoreSize(entries_[i].digest, sizes_[i]);
        },
        [&] { ReportFinalPrefix(); });
  }

  // Stage 2: a file whose size no other file has is placed by its size alone and only needs to
  // open; the others get the hash of their first 4 KiB, which for small files is the whole.
  void HashHeadsOfSharedSizes() {
    std::unordered_map<std::uint64_t, std::size_t> files_of_size;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (!IsFinal(i)) ++files_of_size[sizes_[i]];

    std::vector<std::size_t> items;
    std::vector<bool> size_is_shared;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (IsFinal(i)) continue;
      items.push_back(i);
      size_is_shared.push_back(files_of_size[sizes_[i]] > 1);
    }

    ParallelRunner runner(items.size());
    std::vector<std::unique_ptr<FileHasher>> hashers(runner.workers());
    runner.Run(
        [&](std::size_t worker, std::size_t item) {
          const std::size_t i = items[item];
          WalkEntry& entry = entries_[i];
          if (!size_is_shared[item]) {
            const bool opens = static_cast<bool>(OpenForReading(entry.path.c_str()));
            Finish(i, algorithm_.available() && opens);
            return;
          }
          try {
            if (!HasherOf(hashers, worker).HashHead(entry.path.c_str(), sizes_[i], entry.digest)) {
              Finish(i, false);
            } else if (sizes_[i] <= kHeadBytes) {
              Finish(i, true);
            }
          } catch (...) {  // out of memory for a hasher or its buffer
            Finish(i, false);
          }
        },
        [&] { ReportFinalPrefix(); });
  }

  // Stage 3: files that share their size and their first 4 KiB with another file are hashed in
  // full; a file whose head is its own is placed by the head alone.
  void HashWholeOfSharedHeads() {
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (!IsFinal(i)) pending.push_back(i);
    auto by_size_and_head = [&](std::size_t a, std::size_t b) {
      return std::memcmp(entries_[a].digest.data(), entries_[b].digest.data(), kWholeOffset) < 0;
    };
    std::sort(pending.begin(), pending.end(), by_size_and_head);

    std::vector<std::size_t> items;
    for (std::size_t first = 0; first < pending.size();) {
      std::size_t last = first + 1;
      while (last < pending.size() && !by_size_and_head(pending[first], pending[last])) ++last;
      if (last - first == 1) {
        Finish(pending[first], true);
      } else {
        items.insert(items.end(), pending.begin() + static_cast<std::ptrdiff_t>(first),
                     pending.begin() + static_cast<std::ptrdiff_t>(last));
      }
      first = last;
    }
    ReportFinalPrefix();

    // Largest first, so no core is left with one big file at the end.
    std::sort(items.begin(), items.end(),
              [&](std::size_t a, std::size_t b) { return sizes_[a] > sizes_[b]; });
    ParallelRunner runner(items.size());
    std::vector<std::unique_ptr<FileHasher>> hashers(runner.workers());
    runner.Run(
        [&](std::size_t worker, std::size_t item) {
          const std::size_t i = items[item];
          try {
            Finish(i, HasherOf(hashers, worker).HashWhole(entries_[i].path.c_str(), sizes_[i],
                                                          entries_[i].digest));
          } catch (...) {  // out of memory for a hasher or its buffer
            Finish(i, false);
          }
        },
        [&] { ReportFinalPrefix(); });
  }

  // Each worker makes its hasher on first use: a stage with nothing to hash makes none.
  FileHasher& HasherOf(std::vector<std::unique_ptr<FileHasher>>& hashers, std::size_t worker) {
    if (!hashers[worker]) hashers[worker] = std::make_unique<FileHasher>(algorithm_);
    return *hashers[worker];
  }

  bool IsFinal(std::size_t i) const { return final_[i].load(std::memory_order_acquire); }

  // A digest that could not be computed stays all zero, as if never touched.
  void Finish(std::size_t i, bool ok) {
    WalkEntry& entry = entries_[i];
    entry.digest_ok = ok;
    if (!ok) entry.digest.fill(0);
    final_[i].store(true, std::memory_order_release);
  }

  void ReportFinalPrefix() {
    while (reported_ < entries_.size() && IsFinal(reported_)) on_final_(reported_++);
  }

  std::vector<WalkEntry>& entries_;
  const std::function<void(std::size_t)>& on_final_;
  DigestAlgorithm algorithm_;
  std::vector<std::uint64_t> sizes_;
  std::vector<std::atomic<bool>> final_;
  std::size_t reported_ = 0;
};

}  // namespace

void ComputeDigests(std::vector<WalkEntry>& entries,
                    const std::function<void(std::size_t)>& on_final) {
  Planner(entries, on_final).Run();
}

}  // namespace twinfile
