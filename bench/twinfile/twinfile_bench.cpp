// Times ComparePath of the built chm/Twinfile.DLL on a folder, loaded as its callers load it.
// Usage: twinfile_bench FOLDER [REPEATS] [LIBRARY] [PAIRS_FILE]
// Prints the best wall time in seconds of REPEATS runs (default 3) and the pairs found. With
// PAIRS_FILE, one more run (not timed) writes every pair there, "first<TAB>second" a line.
#include "file_comparison/twinfile.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct CountingSink {
  ComparePathSink sink;
  long pairs;
  std::FILE* listing;  // null: only count
};

CountingSink& Of(ComparePathSink* self) { return *reinterpret_cast<CountingSink*>(self); }

int IncludeEverything(ComparePathSink*, const char*, int*) { return 0; }
int CountPair(ComparePathSink* self, const char* first, const char* second) {
  ++Of(self).pairs;
  if (Of(self).listing != nullptr) std::fprintf(Of(self).listing, "%s\t%s\n", first, second);
  return 0;
}
int IgnoreProgress(ComparePathSink*, int) { return 0; }

constexpr ComparePathSinkTable kTable{&IncludeEverything, &CountPair, &IgnoreProgress};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [REPEATS] [LIBRARY] [PAIRS_FILE]\n", argv[0]);
    return 2;
  }
  const char* folder = argv[1];
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::string library =
      argc > 3 && argv[3][0] != '\0' ? argv[3] : std::string(QBX_PROGRAM_DIR) + "/chm/Twinfile.DLL";
  const char* pairsFile = argc > 4 ? argv[4] : nullptr;

  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(), ::dlerror());
    return 1;
  }
  auto compare_path = reinterpret_cast<ComparePathFunction>(::dlsym(handle, "ComparePath"));
  if (compare_path == nullptr) {
    std::fprintf(stderr, "no ComparePath in %s\n", library.c_str());
    return 1;
  }

  double best = 1e300;
  long pairs = 0;
  for (int run = 0; run < repeats; ++run) {
    CountingSink counter{{&kTable}, 0, nullptr};
    const auto start = std::chrono::steady_clock::now();
    const int result = compare_path(folder, &counter.sink);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (result != 1) {
      std::fprintf(stderr, "ComparePath returned %d\n", result);
      return 1;
    }
    best = std::min(best, took.count());
    pairs = counter.pairs;
  }
  if (pairsFile != nullptr) {
    std::FILE* listing = std::fopen(pairsFile, "w");
    if (listing == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", pairsFile);
      return 1;
    }
    CountingSink recorder{{&kTable}, 0, listing};
    const int result = compare_path(folder, &recorder.sink);
    std::fclose(listing);
    if (result != 1) return 1;
  }
  std::printf("%.3f %ld\n", best, pairs);
  ::dlclose(handle);
  return 0;
}
