// Twinfile: two files compared by size, then by their first differing byte.
#include "tests/file_comparison/twinfile_library.h"

namespace twinfile_test {
namespace {

std::string Bytes(std::size_t size, char fill) { return std::string(size, fill); }

// The text comes by value, so the caller's string, such as the shared k8192, stays unchanged. One
// character replaces one, which keeps the length: a pair built this way has equal sizes, and the
// bytes must decide. An offset past the end throws std::out_of_range.
std::string WithByte(std::string text, std::size_t at, char byte) {
  text.replace(at, 1, 1, byte);
  return text;
}

// A set missing flag overrides the content beside it. The cases are aggregate-initialised by
// position, so the order of the fields here is the order of the values in the list below.
struct CompareCase {
  const char* name;
  std::string lhs;
  std::string rhs;
  bool lhs_missing = false;
  bool rhs_missing = false;
  int expected;
};

class TwinfileCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(TwinfileCompare, AnswersBySizeThenFirstDifferingByte) {
  TwinfileLibrary library;
  ASSERT_TRUE(library.loaded());
  FixtureFolder folder;
  const CompareCase& c = GetParam();
  // A missing side gets a path in the fresh folder at which nothing has been written.
  const std::string lhs = c.lhs_missing ? folder.Path("missing-lhs") : folder.Write("lhs", c.lhs);
  const std::string rhs = c.rhs_missing ? folder.Path("missing-rhs") : folder.Write("rhs", c.rhs);
  EXPECT_EQ(library.twinfile(lhs.c_str(), rhs.c_str()), c.expected);
}

// Counted in blocks of 4096 bytes, 8192 is exactly two blocks, with 8191 as the last offset of the
// second. 70000 is 17 blocks (69632 bytes) and a remainder of 368, where offset 69999 lies.
const std::string k8192 = Bytes(8192, 'z');
const std::string k70000 = Bytes(70000, 'q');

// Some cases rule out a tempting wrong answer. The 4999 bytes of 0xff lose to 5000 of 'a', so size
// is weighed before content. 0x80 must beat 0x7f, although as signed chars they are -128 and 127.
// A missing file ranks below a non-empty one on either side, but against an empty one the result
// is -1 in both orders, so swapping the arguments does not flip the sign there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwinfileCompare,
    ::testing::Values(
        CompareCase{"TwoEmptyFiles", "", "", false, false, 0},
        CompareCase{"LongerLhs", Bytes(5000, 'a'), Bytes(4999, 'a'), false, false, 1},
        CompareCase{"ShorterLhsDespiteGreaterBytes", Bytes(4999, '\xff'), Bytes(5000, 'a'), false,
                    false, -1},
        CompareCase{"LastByteOfSecondBlockSmaller", WithByte(k8192, 8191, 0x41),
                    WithByte(k8192, 8191, 0x42), false, false, -1},
        CompareCase{"LastByteOfSecondBlockGreater", WithByte(k8192, 8191, 0x42),
                    WithByte(k8192, 8191, 0x41), false, false, 1},
        CompareCase{"BytesCompareUnsigned", WithByte(k8192, 10, '\x80'), WithByte(k8192, 10, 0x7f),
                    false, false, 1},
        CompareCase{"FirstDifferenceDecidesNotLater",
                    WithByte(WithByte(k8192, 100, 'b'), 5000, 'a'),
                    WithByte(WithByte(k8192, 100, 'a'), 5000, 'b'), false, false, 1},
        CompareCase{"EqualAcrossManyBlocksWithRemainder", k70000, k70000, false, false, 0},
        CompareCase{"DifferenceInTheRemainder", k70000, WithByte(k70000, 69999, 'r'), false, false,
                    -1},
        CompareCase{"MissingLhsAgainstNonEmpty", "", "x", true, false, -1},
        CompareCase{"NonEmptyAgainstMissingRhs", "x", "", false, true, 1},
        CompareCase{"MissingAgainstEmptyCannotOpen", "", "", true, false, -1},
        CompareCase{"EmptyAgainstMissingCannotOpen", "", "", false, true, -1},
        CompareCase{"BothMissing", "", "", true, true, -1}),
    [](const ::testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

TEST(TwinfileCompareTest, NullPathsCountAsMissingFiles) {
  TwinfileLibrary library;
  ASSERT_TRUE(library.loaded());
  FixtureFolder folder;
  const std::string file = folder.Write("file", "content");
  EXPECT_EQ(library.twinfile(nullptr, file.c_str()), -1);
  EXPECT_EQ(library.twinfile(file.c_str(), nullptr), 1);
  EXPECT_EQ(library.twinfile(nullptr, nullptr), -1);
}

// Passing the same folder twice makes the sizes equal, so size cannot settle the result and the -1
// has to come from the attempt to read it.
TEST(TwinfileCompareTest, FolderOfEqualSizeCannotBeReadAsFile) {
  TwinfileLibrary library;
  ASSERT_TRUE(library.loaded());
  FixtureFolder folder;
  const std::string sub = folder.MakeFolder("sub");
  EXPECT_EQ(library.twinfile(sub.c_str(), sub.c_str()), -1);
}

}  // namespace
}  // namespace twinfile_test
