// ComparePath: the walk, the calls a sink sees and their order, on small fixture folders.
#include "tests/file_comparison/twinfile_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <thread>

namespace twinfile_test {
namespace {

using Pair = std::pair<std::string, std::string>;

class ComparePathTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library.loaded()); }

  int Run(const std::string& folder) { return library.compare_path(folder.c_str(), sink.sink()); }

  TwinfileLibrary library;
  FixtureFolder folder;
  RecordingSink sink;
};

std::set<std::string> Files(const Pair& pair) { return {pair.first, pair.second}; }

// Splits the SameFile calls into chains of neighbours (A-B, B-C, ...) and answers the set of
// files of each chain, in call order.
std::vector<std::set<std::string>> Chains(const std::vector<Pair>& pairs) {
  std::vector<std::set<std::string>> chains;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i == 0 || pairs[i - 1].second != pairs[i].first) chains.emplace_back();
    chains.back().insert(pairs[i].first);
    chains.back().insert(pairs[i].second);
  }
  return chains;
}

TEST_F(ComparePathTest, ThreeEqualFilesAndOneOther) {
  const std::string a = folder.Write("a.bin", "same bytes here");
  const std::string b = folder.Write("b.bin", "same bytes here");
  const std::string c = folder.Write("c.bin", "same bytes here");
  const std::string other = folder.Write("d.bin", "same bytes HERE");  // same size, other bytes

  ASSERT_EQ(Run(folder.root()), 1);

  // Every IncludePath question comes first, with the flag at 1, for each entry and the dots.
  const std::vector<std::string> asked = sink.IncludeQuestions();
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()),
            (std::set<std::string>{folder.Path("."), folder.Path(".."), a, b, c, other}));
  EXPECT_EQ(asked.size(), 6u);
  EXPECT_TRUE(std::all_of(sink.include_flags_on_entry.begin(), sink.include_flags_on_entry.end(),
                          [](int flag) { return flag == 1; }));
  ASSERT_EQ(sink.calls.size(), 6u + 6u + 4u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(sink.calls[i].kind, SinkCall::kInclude);

  // Then 10, one figure per file digested, 60, and one figure after each SameFile.
  const std::vector<int> progress = sink.Progress();
  ASSERT_EQ(progress.size(), 8u);
  EXPECT_EQ(std::vector<int>(progress.begin(), progress.begin() + 6),
            (std::vector<int>{10, 20, 30, 40, 50, 60}));
  std::vector<SinkCall::Kind> tail;
  for (std::size_t i = 12; i < sink.calls.size(); ++i) tail.push_back(sink.calls[i].kind);
  EXPECT_EQ(tail, (std::vector<SinkCall::Kind>{SinkCall::kSameFile, SinkCall::kProgress,
                                               SinkCall::kSameFile, SinkCall::kProgress}));
  // The figures name the neighbour positions i = k and k + 1 of the sorted four: 60 + (i+1) x 10.
  EXPECT_EQ(progress[7], progress[6] + 10);
  EXPECT_TRUE(progress[6] == 70 || progress[6] == 80) << progress[6];

  const std::vector<Pair> pairs = sink.Pairs();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(Chains(pairs), (std::vector<std::set<std::string>>{{a, b, c}}));
}

// Depth first: a folder's whole sub-tree is asked about right after the folder itself, before the
// listing of its parent goes on, and each folder's own "." and ".." are asked too.
TEST_F(ComparePathTest, WalkEntersEachFolderBeforeGoingOn) {
  for (const char* name : {"top1", "a/a1", "a/a2", "a/deep/d1", "b/b1", "b/empty/.keep", "top2"})
    folder.Write(name, name);
  ASSERT_EQ(Run(folder.root()), 1);

  const std::vector<std::string> asked = sink.IncludeQuestions();
  EXPECT_EQ(asked.size(), 2u + 2u * 4u + 11u);  // dots of the root and of four folders; 11 entries
  for (const char* sub : {"a", "a/deep", "b", "b/empty"}) {
    const std::string path = folder.Path(sub);
    const auto at = std::find(asked.begin(), asked.end(), path);
    ASSERT_NE(at, asked.end()) << sub;
    auto inside = [&](const std::string& p) { return p.rfind(path + "/", 0) == 0; };
    const auto block_end = std::find_if_not(at + 1, asked.end(), inside);
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(), inside), block_end - (at + 1)) << sub;
    EXPECT_NE(std::find(at + 1, block_end, path + "/."), block_end) << sub;
    EXPECT_NE(std::find(at + 1, block_end, path + "/.."), block_end) << sub;
  }
}

TEST_F(ComparePathTest, GroupsAreReportedAsChainsOfNeighbours) {
  const std::string big(10000, 'g');
  std::string big_other = big;
  big_other[9000] = 'h';  // same size and first 4 KiB as the group of four, other content
  const std::set<std::string> four = {folder.Write("one/g1", big), folder.Write("one/g2", big),
                                      folder.Write("two/g3", big), folder.Write("g4", big)};
  folder.Write("two/near", big_other);
  const std::set<std::string> three = {folder.Write("s1", "small"), folder.Write("one/s2", "small"),
                                       folder.Write("two/deep/s3", "small")};
  folder.Write("unique-a", "a file of its own");
  folder.Write("two/unique-b", std::string(3000, 'u'));

  ASSERT_EQ(Run(folder.root()), 1);
  const std::vector<Pair> pairs = sink.Pairs();
  EXPECT_EQ(pairs.size(), 3u + 2u);
  const std::vector<std::set<std::string>> chains = Chains(pairs);
  EXPECT_EQ(std::set<std::set<std::string>>(chains.begin(), chains.end()),
            (std::set<std::set<std::string>>{four, three}));
  EXPECT_EQ(chains.size(), 2u);  // each group's calls come together
}

TEST_F(ComparePathTest, ProgressFiguresAreTruncatedFractions) {
  for (int i = 0; i < 7; ++i) folder.Write("copy" + std::to_string(i), "seven equal files");
  ASSERT_EQ(Run(folder.root()), 1);
  // 10 + (i+1)/7 x 40 and, for the six neighbour pairs of the one group, 60 + (i+1)/7 x 40.
  EXPECT_EQ(sink.Progress(),
            (std::vector<int>{10, 15, 21, 27, 32, 38, 44, 50, 60, 65, 71, 77, 82, 88, 94}));
  EXPECT_EQ(sink.Pairs().size(), 6u);
}

TEST_F(ComparePathTest, SinkThatPrunesEveryFolderComparesOnlyTopLevelFiles) {
  const std::string a = folder.Write("a", "twin");
  const std::string b = folder.Write("b", "twin");
  folder.Write("sub/c", "twin");
  folder.Write("sub/d", "other twin");
  folder.Write("sub/e", "other twin");
  folder.Write("sub/deeper/f", "twin");
  sink.include = [](const std::string& path, int* include) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) *include = 0;
    return 0;
  };

  ASSERT_EQ(Run(folder.root()), 1);
  ASSERT_EQ(sink.Pairs().size(), 1u);
  EXPECT_EQ(Files(sink.Pairs()[0]), (std::set<std::string>{a, b}));
  for (const std::string& path : sink.IncludeQuestions())
    EXPECT_EQ(path.rfind(folder.Path("sub/"), 0), std::string::npos) << path << " was asked";
  const std::vector<std::string> asked = sink.IncludeQuestions();
  EXPECT_NE(std::find(asked.begin(), asked.end(), folder.Path("sub")), asked.end());
}

struct IncludeAnswer {
  const char* name;
  int result;
  int flag_after;
  bool used;
};

class IncludeAnswerTest : public ComparePathTest,
                          public ::testing::WithParamInterface<IncludeAnswer> {};

TEST_P(IncludeAnswerTest, EntryIsUsedOnlyForResultZeroAndFlagOne) {
  folder.Write("kept", "pair me");
  const std::string asked = folder.Write("asked", "pair me");
  const IncludeAnswer answer = GetParam();
  sink.include = [&](const std::string& path, int* include) {
    if (path != asked) return 0;
    *include = answer.flag_after;
    return answer.result;
  };
  ASSERT_EQ(Run(folder.root()), 1);
  EXPECT_EQ(sink.Pairs().size(), answer.used ? 1u : 0u);
  EXPECT_EQ(sink.Progress().size(), answer.used ? 2u + 2u + 1u : 1u + 1u + 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, IncludeAnswerTest,
    ::testing::Values(IncludeAnswer{"ZeroWithFlagKept", 0, 1, true},
                      IncludeAnswer{"NonZeroResult", 1, 1, false},
                      IncludeAnswer{"NegativeResult", -1, 1, false},
                      IncludeAnswer{"FlagCleared", 0, 0, false},
                      IncludeAnswer{"FlagSetToTwo", 0, 2, false}),
    [](const ::testing::TestParamInfo<IncludeAnswer>& info) { return std::string(info.param.name); });

TEST_F(ComparePathTest, SinkThatStopsAtTheFirstPairEndsEverything) {
  folder.Write("a1", "first group");
  folder.Write("a2", "first group");
  folder.Write("b1", "second group, longer");
  folder.Write("b2", "second group, longer");
  sink.same_file = [](const std::string&, const std::string&) { return 1; };

  EXPECT_EQ(Run(folder.root()), 0);
  EXPECT_EQ(sink.Pairs().size(), 1u);
  ASSERT_FALSE(sink.calls.empty());
  EXPECT_EQ(sink.calls.back().kind, SinkCall::kSameFile);
  EXPECT_EQ(sink.Progress().back(), 60);
}

TEST_F(ComparePathTest, FolderWithAndWithoutTrailingSlashGiveTheSameCalls) {
  folder.Write("x", "copy");
  folder.Write("sub/y", "copy");
  folder.Write("sub/z", "different");

  ASSERT_EQ(Run(folder.root()), 1);
  RecordingSink with_slash;
  ASSERT_EQ(library.compare_path((folder.root() + "/").c_str(), with_slash.sink()), 1);

  ASSERT_EQ(sink.calls.size(), with_slash.calls.size());
  for (std::size_t i = 0; i < sink.calls.size(); ++i) {
    EXPECT_EQ(sink.calls[i].kind, with_slash.calls[i].kind) << i;
    EXPECT_EQ(sink.calls[i].first, with_slash.calls[i].first) << i;
    EXPECT_EQ(sink.calls[i].second, with_slash.calls[i].second) << i;
    EXPECT_EQ(sink.calls[i].percentage, with_slash.calls[i].percentage) << i;
  }
  // Paths are the folder, one slash, then the names.
  ASSERT_EQ(sink.Pairs().size(), 1u);
  EXPECT_EQ(Files(sink.Pairs()[0]), (std::set<std::string>{folder.Path("sub/y"), folder.Path("x")}));
}

TEST_F(ComparePathTest, NullFolderOrSinkReturnsZeroWithoutCalls) {
  folder.Write("a", "same");
  folder.Write("b", "same");
  EXPECT_EQ(library.compare_path(nullptr, sink.sink()), 0);
  EXPECT_EQ(library.compare_path(folder.root().c_str(), nullptr), 0);
  ComparePathSink without_table{nullptr};
  EXPECT_EQ(library.compare_path(folder.root().c_str(), &without_table), 0);
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(ComparePathTest, EmptyOrMissingFolderRunsWithNothingToCompare) {
  EXPECT_EQ(Run(""), 1);
  EXPECT_EQ(sink.Progress(), (std::vector<int>{10, 60}));
  EXPECT_TRUE(sink.IncludeQuestions().empty());

  RecordingSink missing;
  EXPECT_EQ(library.compare_path(folder.Path("not-there").c_str(), missing.sink()), 1);
  EXPECT_EQ(missing.Progress(), (std::vector<int>{10, 60}));
  EXPECT_TRUE(missing.calls.size() == 2u);
}

struct TwinCase {
  const char* name;
  std::size_t size;
  long differ_at;  // -1: the two files are equal
};

class SameSizeFilesTest : public ComparePathTest, public ::testing::WithParamInterface<TwinCase> {};

// Files that share a size are told apart by their first 4 KiB or, failing that, by all bytes.
TEST_P(SameSizeFilesTest, ArePairedExactlyWhenEqual) {
  const TwinCase c = GetParam();
  std::string content(c.size, '\0');
  for (std::size_t i = 0; i < c.size; ++i) content[i] = static_cast<char>((i * 131) % 251);
  std::string other = content;
  if (c.differ_at >= 0) other[static_cast<std::size_t>(c.differ_at)] ^= 0x01;
  const std::string first = folder.Write("first", content);
  const std::string second = folder.Write("second", other);
  folder.Write("bystander", content + "+");

  ASSERT_EQ(Run(folder.root()), 1);
  const std::vector<Pair> pairs = sink.Pairs();
  if (c.differ_at >= 0) {
    EXPECT_TRUE(pairs.empty());
  } else {
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(Files(pairs[0]), (std::set<std::string>{first, second}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameSizeFilesTest,
    ::testing::Values(TwinCase{"EmptyFiles", 0, -1}, TwinCase{"EqualSmall", 100, -1},
                      TwinCase{"Equal4096", 4096, -1}, TwinCase{"Equal4097", 4097, -1},
                      TwinCase{"EqualLarge", 1 << 20, -1},
                      TwinCase{"SmallDifferingInLastByte", 100, 99},
                      TwinCase{"DifferingInFirstByte", 10000, 0},
                      TwinCase{"DifferingInLastByteOfHead", 10000, 4095},
                      TwinCase{"DifferingInFirstByteAfterHead", 10000, 4096},
                      TwinCase{"DifferingInLastByteOf4097", 4097, 4096},
                      TwinCase{"LargeDifferingInLastByte", 1 << 20, (1 << 20) - 1}),
    [](const ::testing::TestParamInfo<TwinCase>& info) { return std::string(info.param.name); });

// Links, FIFOs and the like are asked about but never compared: a FIFO would block the read, a
// linked folder can loop, and a link reported as the twin of its target invites deleting the
// only copy.
TEST_F(ComparePathTest, OnlyRegularFilesAreCompared) {
  const std::string real = folder.Write("real", "linked content");
  folder.Write("folder/inner", "inside content");
  ASSERT_EQ(::symlink(real.c_str(), folder.Path("link-to-file").c_str()), 0);
  ASSERT_EQ(::symlink(folder.Path("folder").c_str(), folder.Path("link-to-folder").c_str()), 0);
  ASSERT_EQ(::symlink(folder.root().c_str(), folder.Path("folder/loop").c_str()), 0);
  ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0600), 0);

  ASSERT_EQ(Run(folder.root()), 1);
  EXPECT_TRUE(sink.Pairs().empty());
  const std::vector<std::string> asked = sink.IncludeQuestions();
  for (const char* name : {"link-to-file", "link-to-folder", "fifo", "folder/loop"})
    EXPECT_NE(std::find(asked.begin(), asked.end(), folder.Path(name)), asked.end()) << name;
  // Files: real and folder/inner only.
  EXPECT_EQ(sink.Progress(), (std::vector<int>{10, 30, 50, 60}));
}

TEST_F(ComparePathTest, UnreadableFileTakesNoPartInPairing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  folder.Write("readable", "guarded twin");
  const std::string locked = folder.Write("locked", "guarded twin");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  ASSERT_EQ(Run(folder.root()), 1);
  EXPECT_TRUE(sink.Pairs().empty());
  EXPECT_EQ(sink.Progress(), (std::vector<int>{10, 30, 50, 60}));
}

// The digests are computed on worker threads; the sink, which need not be thread-safe, sees every
// call on the thread that called ComparePath, whichever thread that is.
TEST_F(ComparePathTest, EverySinkCallComesFromTheCallingThread) {
  ASSERT_GT(std::thread::hardware_concurrency(), 1u) << "needs several cores to start workers";
  // Groups of three equal files, enough of them for the work to be spread over workers; files
  // of a group share size and head and differ from other groups only past the first 4 KiB, so
  // every file is read whole.
  constexpr int kGroups = 24;
  const std::string head(5000, 'h');
  for (int group = 0; group < kGroups; ++group) {
    const std::string content = head + std::to_string(group) + std::string(300000, 'x');
    for (int copy = 0; copy < 3; ++copy)
      folder.Write("sub" + std::to_string(copy) + "/" + std::to_string(group) + ".bin", content);
  }

  int result = -1;
  std::thread::id caller;
  std::thread run([&] {
    caller = std::this_thread::get_id();
    result = Run(folder.root());
  });
  run.join();

  ASSERT_EQ(result, 1);
  EXPECT_EQ(sink.Pairs().size(), std::size_t(2 * kGroups));
  ASSERT_FALSE(sink.calls.empty());
  EXPECT_NE(caller, std::this_thread::get_id());
  std::size_t fromElsewhere = 0;
  for (const SinkCall& call : sink.calls) fromElsewhere += call.thread != caller ? 1 : 0;
  EXPECT_EQ(fromElsewhere, 0u) << "of " << sink.calls.size() << " sink calls";
}

}  // namespace
}  // namespace twinfile_test
