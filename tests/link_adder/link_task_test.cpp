// The link adder's one task, as the hand-over file holds it, and its command line.
#include "link_adder/link_adder.h"
#include "shared_capture/task_file/task_file.h"
#include "shared_capture/task_handover/task_handover.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the carriage returns, which the comparisons depend on. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The eight lines; a hand-over's identifier, when there is one, after the count.
std::string Expected(const std::string& urlLine, const std::string& handOverId = "") {
  // The line brings its own line end, so without an identifier nothing is inserted, not even a
  // blank line.
  const std::string idLine = handOverId.empty() ? "" : "HandOverID=" + handOverId + "\r\n";
  return "[Common]\r\nCount=1\r\n" + idLine + "[0]\r\nBookFileName=\r\nParentID=0\r\n" +
         urlLine + "\r\nProfileName=Default\r\nTitle=\r\n";
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct TextCase {
  const char* name;
  std::string address;
  std::string urlLine;
};

class HandOverText : public testing::TestWithParam<TextCase> {};

TEST_P(HandOverText, HoldsTheEightLinesWithCrLf) {
  EXPECT_EQ(OneTaskFileText(LinkTask(GetParam().address)), Expected(GetParam().urlLine));
}

// In each case the address must reach the URL line byte for byte: nothing is trimmed, unquoted or
// escaped.
INSTANTIATE_TEST_SUITE_P(
    Addresses, HandOverText,
    testing::Values(
        TextCase{"plain", "http://example.test/a?b=1", "URL=http://example.test/a?b=1"},
        TextCase{"quoted_keeps_quotes", "\"http://example.test/\"",
                 "URL=\"http://example.test/\""},
        TextCase{"blanks_kept", "http://example.test/a b  c", "URL=http://example.test/a b  c"},
        TextCase{"non_ascii_bytes_kept", "http://example.test/\xc3\xa4", "URL=http://example.test/\xc3\xa4"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(HandOverFile, ReplacesALongerEarlierFileCompletely) {
  const auto path = std::filesystem::path(testing::TempDir()) / "replace_handover.qtl";
  {
    // The inner block closes the stream, so all 4096 bytes are on disk before the file is
    // replaced. Any left over would show behind the shorter new text.
    std::ofstream earlier(path, std::ios::binary);
    earlier << std::string(4096, 'x');
  }
  ASSERT_TRUE(WriteHandOverFile(path.string(), LinkTask("http://example.test/"), "0123abcd"));
  EXPECT_EQ(ReadBytes(path), Expected("URL=http://example.test/", "0123abcd"));
  // Readers of the task file take it as the one task it always was.
  const std::vector<TaskRecord> tasks = ReadTaskFile(path.string());
  // Must hold before the first task is read below.
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].URL, "http://example.test/");
  EXPECT_EQ(tasks[0].ProfileName, "Default");
}

// A folder already stands at the path, so the file cannot be written there and the call must
// return false.
TEST(HandOverFile, FailsWhenThePathIsAFolder) {
  const auto path = std::filesystem::path(testing::TempDir()) / "folder_handover.qtl";
  std::filesystem::create_directories(path);
  EXPECT_FALSE(WriteHandOverFile(path.string(), LinkTask("http://example.test/"), NewHandOverId()));
}

struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;  // after the program name
  std::string address;
};

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, JoinToTheAddress) {
  // The program name takes the first place, as in a real command line, and must not appear in the
  // address.
  std::vector<std::string> storage = {"Linkpost.exe"};
  storage.insert(storage.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  std::vector<char*> argv;
  // The pointers are taken only once storage is complete; adding a string later could move the
  // others and leave these dangling.
  for (auto& s : storage) argv.push_back(s.data());
  // The closing null is not counted: for split_by_blanks the count is 3 while argv holds 4
  // entries.
  argv.push_back(nullptr);
  EXPECT_EQ(AddressFromArguments(static_cast<int>(storage.size()), argv.data()),
            GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Arguments,
    testing::Values(ArgumentCase{"none", {}, ""},
                    ArgumentCase{"one_empty", {""}, ""},
                    ArgumentCase{"one", {"http://a.test/"}, "http://a.test/"},
                    ArgumentCase{"quotes_stay", {"\"http://a.test/\""}, "\"http://a.test/\""},
                    ArgumentCase{"split_by_blanks", {"http://a.test/x", "y"}, "http://a.test/x y"}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

}  // namespace
