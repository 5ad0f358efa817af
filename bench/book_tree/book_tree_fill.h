// The book tree's own fill of a large book, timed: OpenBook into a new tree, the tree's removal
// left out of the time. Shared by the benchmarks that compare their fill with it.
#pragma once

#include "bench/book_library/large_book.h"
#include "shared_capture/book_tree/book_tree.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace bench_books {

inline void FillBookTree(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    auto tree = std::make_unique<BookTree>();
    if (!tree->OpenBook(path, 0, 0) || tree->topLevelItem(0)->childCount() != kTopFolders + 1)
      return state.SkipWithError("the tree did not show the book");
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (kNodes + 1));
}

}  // namespace bench_books
