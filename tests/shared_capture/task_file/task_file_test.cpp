// The task file as every program writes and reads it: the list file and the senders' one-task
// file give back each value whole, and no value can set another key.
#include "shared_capture/task_file/task_file.h"

#include "tests/support/task_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using qbx::test_support::MakeTask;

// The prefix has 17 characters, which is why the count starts there. The 1,992 characters added
// take three bytes each, so the address is 5,993 bytes long and a limit counted in bytes would cut
// it.
std::string LongNonAscii() {
  std::string address = "http://127.0.0.1/";
  for (int i = 17; i < 2009; ++i) address += "\xe6\x97\xa5";  // 2,009 characters
  return address;
}

// The two records differ only where writing changes line breaks; otherwise the value must come
// back exactly.
struct RecordCase {
  const char* name;
  TaskRecord written;
  TaskRecord read;
};

class TaskFileValues : public testing::TestWithParam<RecordCase> {
 protected:
  // Case name and kind together name the file, so no two tests of this suite share one.
  fs::path File(const char* kind) const {
    return fs::path(testing::TempDir()) / (std::string(GetParam().name) + kind + ".qtl");
  }
};

TEST_P(TaskFileValues, ComeBackFromTheListFile) {
  const fs::path file = File("_list");
  fs::remove(file);
  // The harmless first task puts the tested one second. A value that managed to open a section or
  // change the count would disturb the number of tasks or the second record.
  ASSERT_TRUE(WriteTaskFile(file.string(), {MakeTask("http://first/", "", "", "", "", 0),
                                            GetParam().written}));
  const std::vector<TaskRecord> back = ReadTaskFile(file.string());
  ASSERT_EQ(back.size(), 2u) << "a value made a task of its own";
  EXPECT_EQ(back[1], GetParam().read);
}

TEST_P(TaskFileValues, ComeBackFromTheOneTaskFile) {
  const fs::path file = File("_one");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << OneTaskFileText(GetParam().written);
  const std::vector<TaskRecord> back = ReadTaskFile(file.string());
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], GetParam().read);
}

// In addresses a line break is percent-encoded, so "\r\n" becomes %0D%0A and the "[1]" behind it
// stays part of the value. In the other texts each break character becomes one blank, so "/b\r\nc"
// is read as "/b  c" with two.
INSTANTIATE_TEST_SUITE_P(
    Records, TaskFileValues,
    testing::Values(
        RecordCase{"Plain", MakeTask("http://a/", "T", "/b.book", "http://s/", "P", 12),
                   MakeTask("http://a/", "T", "/b.book", "http://s/", "P", 12)},
        RecordCase{"LongNonAsciiWhole", MakeTask(LongNonAscii(), "", "", LongNonAscii(), "", 0),
                   MakeTask(LongNonAscii(), "", "", LongNonAscii(), "", 0)},
        RecordCase{"AddressLineBreaksPercentEncoded",
                   MakeTask("http://a/\nTitle=x\r\n[1]\nURL=http://b/", "", "", "http://s/\r\n", "", 0),
                   MakeTask("http://a/%0ATitle=x%0D%0A[1]%0AURL=http://b/", "", "", "http://s/%0D%0A",
                        "", 0)},
        RecordCase{"TextLineBreaksBecomeBlanks",
                   MakeTask("http://a/", "t\nSourceURL=x", "/b\r\nc", "", "p\nq", -4),
                   MakeTask("http://a/", "t SourceURL=x", "/b  c", "", "p q", -4)}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// An empty source address drops its line altogether, while an empty book or title keeps its key
// with nothing behind it. The exact bytes are compared, so the order of the keys and the CRLF line
// ends are fixed too.
TEST(OneTaskFile, HasNoSourceUrlLineWithoutASourceAddress) {
  EXPECT_EQ(OneTaskFileText(MakeTask("http://a/", "", "", "", "Default", 0)),
            "[Common]\r\nCount=1\r\n[0]\r\nBookFileName=\r\nParentID=0\r\nURL=http://a/\r\n"
            "ProfileName=Default\r\nTitle=\r\n");
  EXPECT_EQ(OneTaskFileText(MakeTask("http://a/", "T", "/b", "http://s/", "P", 3)),
            "[Common]\r\nCount=1\r\n[0]\r\nBookFileName=/b\r\nParentID=3\r\nURL=http://a/\r\n"
            "SourceURL=http://s/\r\nProfileName=P\r\nTitle=T\r\n");
}

}  // namespace
