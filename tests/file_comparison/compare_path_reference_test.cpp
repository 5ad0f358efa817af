// The library reads only what can change the result and digests on several cores. This checks,
// on a tree with many shared sizes, shared first 4 KiB and duplicate groups, that the sink sees
// exactly the calls of the plain method: every file digested in full, one sort, one pass.
#include "tests/file_comparison/twinfile_library.h"

#include "tests/support/files.h"

#include <openssl/sha.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <random>

namespace twinfile_test {
namespace {

using qbx::test_support::ReadFileBytes;

using Digest = std::array<unsigned char, 260>;

// The library's documented digest: size (8 bytes, big-endian), SHA-256 of the first
// min(size, 4096) bytes, SHA-256 of the whole content, zeros.
Digest FullDigest(const std::string& content) {
  Digest digest{};
  std::uint64_t size = content.size();
  for (int i = 7; i >= 0; --i, size >>= 8) digest[static_cast<std::size_t>(i)] = size & 0xFF;
  const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
  SHA256(bytes, std::min<std::size_t>(content.size(), 4096), digest.data() + 8);
  SHA256(bytes, content.size(), digest.data() + 40);
  return digest;
}

std::vector<SinkCall> PlainMethodCalls(const std::vector<std::string>& files) {
  const std::size_t count = files.size();
  auto figure = [count](int base, std::size_t i) {
    return base + static_cast<int>(static_cast<double>(i + 1) / static_cast<double>(count) * 40);
  };
  std::vector<SinkCall> calls{{SinkCall::kProgress, {}, {}, 10}};
  std::vector<Digest> digests;
  for (std::size_t i = 0; i < count; ++i) {
    digests.push_back(FullDigest(ReadFileBytes(files[i])));
    calls.push_back({SinkCall::kProgress, {}, {}, figure(10, i)});
  }
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int c = std::memcmp(digests[a].data(), digests[b].data(), digests[a].size());
    return c != 0 ? c > 0 : a < b;  // the walk order among equals, as the library keeps it
  });
  calls.push_back({SinkCall::kProgress, {}, {}, 60});
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (digests[order[i]] != digests[order[i + 1]]) continue;
    calls.push_back({SinkCall::kSameFile, files[order[i]], files[order[i + 1]], 0});
    calls.push_back({SinkCall::kProgress, {}, {}, figure(60, i)});
  }
  return calls;
}

// A tree of a few hundred files in nested folders: unique sizes, groups of copies, files of one
// size that differ in the first 4 KiB or only after it, empty files.
void BuildTree(const FixtureFolder& folder) {
  std::mt19937 random(20261220);
  auto bytes = [&](std::size_t size) {
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(random() & 0xFF);
    return text;
  };
  auto place = [&](int n) {
    static const char* kFolders[] = {"", "a/", "a/b/", "c/", "c/d/e/", "f_files/"};
    return std::string(kFolders[random() % 6]) + "file" + std::to_string(n);
  };
  int n = 0;
  const std::size_t kSizes[] = {0, 1, 700, 4095, 4096, 4097, 9000, 65536, 200000};
  for (int group = 0; group < 40; ++group) {
    const std::string content = bytes(kSizes[group % 9] + (group % 3 == 0 ? 0 : group));
    for (int copy = 0, copies = 2 + group % 4; copy < copies; ++copy) folder.Write(place(n++), content);
    if (content.size() > 10) {
      std::string near = content;
      near[group % 2 == 0 ? 5 : near.size() - 1] ^= 0x20;  // in the head, or after it
      folder.Write(place(n++), near);
    }
  }
  for (int i = 0; i < 150; ++i) folder.Write(place(n++), bytes(100 + 37 * i));        // own sizes
  for (int i = 0; i < 60; ++i) folder.Write(place(n++), bytes(kSizes[i % 9]));        // same sizes
}

TEST(ComparePathReferenceTest, SinkSeesTheCallsOfDigestingEveryFileInFull) {
  TwinfileLibrary library;
  ASSERT_TRUE(library.loaded());
  FixtureFolder folder;
  BuildTree(folder);

  RecordingSink sink;
  ASSERT_EQ(library.compare_path(folder.root().c_str(), sink.sink()), 1);

  std::vector<std::string> files;  // the walk order, as the IncludePath questions show it
  std::size_t first_other = 0;
  for (; first_other < sink.calls.size() && sink.calls[first_other].kind == SinkCall::kInclude;
       ++first_other) {
    struct stat status {};
    const std::string& path = sink.calls[first_other].first;
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) files.push_back(path);
  }
  ASSERT_GT(files.size(), 300u);

  const std::vector<SinkCall> expected = PlainMethodCalls(files);
  const std::vector<SinkCall> actual(sink.calls.begin() + static_cast<std::ptrdiff_t>(first_other),
                                     sink.calls.end());
  ASSERT_EQ(actual.size(), expected.size());
  std::size_t pairs = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(actual[i].kind, expected[i].kind) << "call " << i;
    EXPECT_EQ(actual[i].first, expected[i].first) << "call " << i;
    EXPECT_EQ(actual[i].second, expected[i].second) << "call " << i;
    EXPECT_EQ(actual[i].percentage, expected[i].percentage) << "call " << i;
    pairs += actual[i].kind == SinkCall::kSameFile;
  }
  EXPECT_GT(pairs, 60u);
}

}  // namespace
}  // namespace twinfile_test
