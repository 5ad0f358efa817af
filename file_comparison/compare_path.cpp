#include "file_comparison/compare_path.h"

#include "file_comparison/digest_planner.h"
#include "file_comparison/tree_walk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace twinfile {
namespace {

// 10 + (i + 1) / count x 40 and 60 + (i + 1) / count x 40: the fraction in floating point,
// truncated towards zero.
int ProgressAfter(int base, std::size_t i, std::size_t count) {
  return base + static_cast<int>(static_cast<double>(i + 1) / static_cast<double>(count) * 40.0);
}

bool IsUsable(const ComparePathSink* sink) {
  return sink != nullptr && sink->table != nullptr && sink->table->IncludePath != nullptr &&
         sink->table->SameFile != nullptr && sink->table->Progress != nullptr;
}

// Descending by digest, so that equal digests lie next to each other. Among equal digests the
// walk order is kept, which makes the calls repeatable from one run to the next.
std::vector<std::uint32_t> SortedByDigest(const std::vector<WalkEntry>& entries) {
  std::vector<std::uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int c = std::memcmp(entries[a].digest.data(), entries[b].digest.data(), kDigestBytes);
    return c != 0 ? c > 0 : a < b;
  });
  return order;
}

bool SameDigest(const WalkEntry& a, const WalkEntry& b) {
  return a.digest_ok && b.digest_ok && a.digest == b.digest;
}

}  // namespace

int ComparePathWithSink(const char* folder, ComparePathSink* sink) {
  if (folder == nullptr || !IsUsable(sink)) return 0;
  const ComparePathSinkTable& ops = *sink->table;

  std::vector<WalkEntry> entries;
  WalkFolder(folder, *sink, entries);
  ops.Progress(sink, 10);

  const std::size_t count = entries.size();
  ComputeDigests(entries, [&](std::size_t i) { ops.Progress(sink, ProgressAfter(10, i, count)); });

  const std::vector<std::uint32_t> order = SortedByDigest(entries);
  ops.Progress(sink, 60);

  for (std::size_t i = 0; i + 1 < count; ++i) {
    const WalkEntry& first = entries[order[i]];
    const WalkEntry& second = entries[order[i + 1]];
    if (!SameDigest(first, second)) continue;
    if (ops.SameFile(sink, first.path.c_str(), second.path.c_str()) != 0) return 0;
    ops.Progress(sink, ProgressAfter(60, i, count));
  }
  return 1;
}

}  // namespace twinfile
