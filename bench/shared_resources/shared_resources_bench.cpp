// Book size and save time for the pages of one site, stored the way books were before resources
// were shared (version 1: every article its own copy of each resource) and the way they are now
// (each distinct resource once), in the same run.
//
//   shared_resources_bench SOURCE_BOOK [ROUNDS]
//
// The articles are read from SOURCE_BOOK (saved through the real path by run.sh) and saved one
// by one, each save opening the book as the library's SaveDocument does, into a fresh book of
// each format, ROUNDS times (default 5), the two formats taking turns to go first.
#include "bench/shared_resources/unshared_writer.h"
#include "outside/quillbox_api/book_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::uintmax_t BookBytes(const std::string& path) {
  std::uintmax_t bytes = 0;
  for (const char* suffix : {"", "-wal"}) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path + suffix, error);
    if (!error) bytes += size;
  }
  return bytes;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Run {
  std::vector<double> saveMs;
  std::uintmax_t bytes = 0;
};

// Saves every article into a fresh book made by `create`; false when a save fails.
bool SaveAll(const std::string& path, const std::vector<book::ArticleContent>& articles,
             const std::function<bool(const std::string&)>& create,
             const std::function<std::int32_t(const std::string&, const book::ArticleContent&)>& save,
             Run& run) {
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  if (!create(path)) return false;
  for (const book::ArticleContent& article : articles) {
    const auto start = Clock::now();
    const std::int32_t id = save(path, article);
    run.saveMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (id == 0) return false;
  }
  run.bytes = BookBytes(path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: shared_resources_bench SOURCE_BOOK [ROUNDS]\n");
    return 2;
  }
  const std::string source = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<book::ArticleContent> articles;
  {
    auto file = book::BookFile::Open(source, book::OpenMode::kExistingOnly);
    if (!file) return std::fprintf(stderr, "%s is no book\n", source.c_str()), 1;
    for (const book::Node& node : file->Subtree(0).value_or(std::vector<book::Node>{})) {
      if (node.kind != 1) continue;
      auto article = file->LoadArticle(node.id);
      if (!article) return std::fprintf(stderr, "article %d: %s\n", node.id, file->LastError().c_str()), 1;
      articles.push_back(std::move(*article));
    }
  }
  if (articles.empty()) return std::fprintf(stderr, "%s holds no article\n", source.c_str()), 1;
  std::uintmax_t resourceBytes = 0, distinctBytes = 0, resources = 0;
  std::set<std::string> distinct;
  for (const book::ArticleContent& article : articles) {
    for (const PageResource& resource : article.resources) {
      ++resources;
      resourceBytes += resource.bytes.size();
      if (distinct.insert(resource.bytes).second) distinctBytes += resource.bytes.size();
    }
  }

  const fs::path folder = fs::path(source).parent_path();
  const std::string beforePath = (folder / "bench-unshared.book").string();
  const std::string afterPath = (folder / "bench-shared.book").string();
  auto createShared = [](const std::string& path) {
    return book::BookFile::Open(path, book::OpenMode::kCreateIfMissing) != nullptr;
  };
  auto saveShared = [](const std::string& path, const book::ArticleContent& article) -> std::int32_t {
    auto file = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
    return file ? file->SaveArticle(0, article) : 0;
  };
  std::vector<double> beforeMs, afterMs;
  std::uintmax_t beforeBytes = 0, afterBytes = 0;
  for (int round = 0; round < rounds; ++round) {
    Run before, after;
    auto runBefore = [&] {
      return SaveAll(beforePath, articles, bench_sharing::CreateUnsharedBook, bench_sharing::SaveUnshared, before);
    };
    auto runAfter = [&] { return SaveAll(afterPath, articles, createShared, saveShared, after); };
    const bool ok = round % 2 ? runAfter() && runBefore() : runBefore() && runAfter();
    if (!ok) return std::fprintf(stderr, "a save failed in round %d\n", round), 1;
    beforeMs.insert(beforeMs.end(), before.saveMs.begin(), before.saveMs.end());
    afterMs.insert(afterMs.end(), after.saveMs.begin(), after.saveMs.end());
    beforeBytes = before.bytes;
    afterBytes = after.bytes;
  }
  for (const std::string& path : {beforePath, afterPath}) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  }

  const double mb = 1024.0 * 1024.0;
  std::printf("%zu articles, %ju resources: %.2f MiB of resources, %.2f MiB distinct\n",
              articles.size(), resources, resourceBytes / mb, distinctBytes / mb);
  std::printf("resources of the first article:");
  for (const PageResource& resource : articles.front().resources)
    std::printf(" %s (%zu)", resource.url.substr(resource.url.rfind('/') + 1).c_str(), resource.bytes.size());
  std::printf("\n");
  std::printf("%-40s %10.2f MiB\n", "book, unshared (version 1)", beforeBytes / mb);
  std::printf("%-40s %10.2f MiB\n", "book, shared (version 2)", afterBytes / mb);
  std::printf("%-40s %10.2f\n", "size shared / unshared", static_cast<double>(afterBytes) / beforeBytes);
  std::printf("%-40s %10.1f ms\n", "save per article, unshared (median)", Median(beforeMs));
  std::printf("%-40s %10.1f ms\n", "save per article, shared (median)", Median(afterMs));
  return 0;
}
