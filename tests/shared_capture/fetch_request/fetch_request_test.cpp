// The fetch request as Fetchling reads and clears it, and the folder id rule.
#include "shared_capture/fetch_request/fetch_request.h"

#include "platform/profile/profile.h"
#include "shared_capture/task_file/task_record.h"

#include "tests/support/task_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test an ini file of its own in the temporary folder, with helpers that write and read
// keys of the "Common" section directly. The tests can thus play the other side of the exchange
// and look at the raw file between calls.
class FetchlingSide : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      // Names of parameterised tests contain a slash, as in "ReadsWhatWasWritten/Plain", which
      // would otherwise be taken for a folder in the path.
      if (c == '/') c = '_';
    }
    file_ = (fs::path(testing::TempDir()) / ("request_" + name + ".ini")).string();
    // A file left by an earlier run would bring in old keys and also spoil the test that needs the
    // file to be missing.
    fs::remove(file_);
  }
  void Write(const char* key, const std::string& value) {
    WritePrivateProfileString("Common", key, value.c_str(), file_.c_str());
  }
  // The default "<missing>" tells a key that is absent from one that is present but empty. Values
  // have to fit in 4095 bytes; longer ones would come back cut.
  std::string Read(const char* key) {
    char value[4096] = {};
    GetPrivateProfileString("Common", key, "<missing>", value, sizeof value, file_.c_str());
    return value;
  }
  std::string file_;
};

TEST_F(FetchlingSide, ReadsTheRequestAndClearsEveryKeyButFinished) {
  Write("DownloadURL", "http://127.0.0.1:9/page");
  Write("Title", "A title");
  Write("BookFileName", "/books/b.qbk");
  Write("SourceURL", "http://origin.test/");
  Write("Finished", "0");
  Write("ProfileName", "Default");
  Write("FolderID", "42");

  const FetchRequest request = ReadAndClearFetchRequest(file_);
  EXPECT_EQ(request.DownloadURL, "http://127.0.0.1:9/page");
  EXPECT_EQ(request.Title, "A title");
  EXPECT_EQ(request.BookFileName, "/books/b.qbk");
  EXPECT_EQ(request.SourceURL, "http://origin.test/");
  EXPECT_EQ(request.ProfileName, "Default");
  EXPECT_EQ(request.FolderID, 42);

  for (const char* key : {"DownloadURL", "Title", "BookFileName", "SourceURL", "ProfileName"}) {
    EXPECT_EQ(Read(key), "") << key;
  }
  // The number is cleared to "0" and not to an empty text, unlike the other keys.
  EXPECT_EQ(Read("FolderID"), "0");
  EXPECT_EQ(Read("Finished"), "0") << "Finished is written only at the end";

  // Reading doubles as taking: since the first call emptied the keys, a second one gets an empty
  // address and folder 0, not the same job again.
  const FetchRequest second = ReadAndClearFetchRequest(file_);
  EXPECT_EQ(second.DownloadURL, "") << "a second reader finds the request taken";
  EXPECT_EQ(second.FolderID, 0);
}

TEST_F(FetchlingSide, AMissingFileIsAnEmptyRequestAndFinishedCanStillBeWritten) {
  const FetchRequest request = ReadAndClearFetchRequest(file_);
  EXPECT_EQ(request.DownloadURL, "");
  EXPECT_EQ(request.FolderID, 0);
  // The test starts without a file, so the end of the job has to be recordable even when no
  // request was ever written. The first value says whether the page was saved, the second is the
  // error text.
  WriteFetchFinished(file_, {false, "no address"});
  EXPECT_EQ(Read("Finished"), "1");
}

// The outcome comes before Finished, after every key the peers know, and in one write with it.
TEST_F(FetchlingSide, TheOutcomeIsWrittenWithFinishedAfterTheRequestKeys) {
  // The order of these writes fixes the order of the lines in the file, which the key list at the
  // end of the test compares.
  Write("DownloadURL", "http://127.0.0.1:9/page");
  Write("Title", "");
  Write("BookFileName", "");
  Write("SourceURL", "");
  Write("Finished", "0");
  Write("ProfileName", "");
  Write("FolderID", "0");
  ReadAndClearFetchRequest(file_);
  ASSERT_TRUE(WriteFetchFinished(file_, {false, "the book is damaged\r\nsecond line"}));
  EXPECT_EQ(Read("Result"), "failed");
  // Each line break character becomes one blank, so "\r\n" leaves two blanks between the
  // sentences.
  EXPECT_EQ(Read("ErrorText"), "the book is damaged  second line") << "no line break gets in";
  EXPECT_EQ(Read("Finished"), "1");
  std::vector<std::string> keys;
  std::ifstream in(file_);
  for (std::string line; std::getline(in, line);) {
    // The section line has no '=' and is skipped. Clearing and finishing must change the older
    // keys in place, so just the two outcome keys are added at the end.
    if (line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"DownloadURL", "Title", "BookFileName", "SourceURL",
                                            "Finished", "ProfileName", "FolderID", "Result",
                                            "ErrorText"}));

  // A success after a failure must empty ErrorText, even though a text is passed, so that no old
  // reason stays beside "saved".
  ASSERT_TRUE(WriteFetchFinished(file_, {true, "ignored after a save"}));
  EXPECT_EQ(Read("Result"), "saved");
  EXPECT_EQ(Read("ErrorText"), "");
}

TEST_F(FetchlingSide, ValuesAreReadWhole) {
  // 17 bytes of ASCII, one two-byte character and 2000 letters make 2019 bytes, so a short fixed
  // buffer in the reader would show as a cut address.
  const std::string address = "http://127.0.0.1/\xd0\xb6" + std::string(2000, 'a');
  Write("DownloadURL", address);
  const FetchRequest request = ReadAndClearFetchRequest(file_);
  EXPECT_EQ(request.DownloadURL, address);
}

// What Taskdock writes is what Fetchling reads: whole, and no value can set another key.
struct RoundTripCase {
  const char* name;
  TaskRecord task;
  FetchRequest expected;
};

class TaskdockToFetchling : public FetchlingSide,
                            public testing::WithParamInterface<RoundTripCase> {};

TEST_P(TaskdockToFetchling, ReadsWhatWasWritten) {
  WriteFetchRequest(file_, GetParam().task);
  // Writing a request must reset Finished to 0, and this is checked before the reader touches the
  // file.
  EXPECT_EQ(ReadFetchFinished(file_), 0);
  const FetchRequest got = ReadAndClearFetchRequest(file_);
  const FetchRequest& want = GetParam().expected;
  EXPECT_EQ(got.DownloadURL, want.DownloadURL);
  EXPECT_EQ(got.Title, want.Title);
  EXPECT_EQ(got.BookFileName, want.BookFileName);
  EXPECT_EQ(got.SourceURL, want.SourceURL);
  EXPECT_EQ(got.FolderID, want.FolderID);
  EXPECT_EQ(got.ProfileName, want.ProfileName);
}

using qbx::test_support::MakeTask;

// 17 bytes of ASCII, 3 bytes for one character and 1989 letters add up to 2009 bytes.
const std::string kLongAddress = "http://127.0.0.1/\xe6\x97\xa5" + std::string(2009 - 20, 'q');

// The expected values list the folder before the profile, while MakeTask takes the profile first.
// In the address a line break is percent-encoded, "\n" to %0A and "\r" to %0D, so the address
// keeps its meaning; in the other texts it becomes a blank. Either way the text after it stays in
// the value and cannot start a key of its own.
INSTANTIATE_TEST_SUITE_P(
    Requests, TaskdockToFetchling,
    testing::Values(
        RoundTripCase{"Plain", MakeTask("http://a/", "T", "/b.book", "http://s/", "P", 7),
                      {"http://a/", "T", "/b.book", "http://s/", 7, "P"}},
        RoundTripCase{"LongNonAsciiAddressWhole", MakeTask(kLongAddress, "", "", "", "", 0),
                      {kLongAddress, "", "", "", 0, ""}},
        RoundTripCase{"LineBreaksInTheAddressCannotSetKeys",
                      MakeTask("http://a/\nTitle=evil\r\nSourceURL=http://evil/", "", "", "",
                               "Default", 0),
                      {"http://a/%0ATitle=evil%0D%0ASourceURL=http://evil/", "", "", "", 0,
                       "Default"}},
        RoundTripCase{"LineBreaksInTextsBecomeBlanks",
                      MakeTask("http://a/", "a\nProfileName=x", "/b\rFolderID=5", "",
                               "p\nq", -3),
                      {"http://a/", "a ProfileName=x", "/b FolderID=5", "", -3, "p q"}}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

struct FolderIdCase {
  const char* name;
  const char* text;
  int value;
};

class FolderId : public testing::TestWithParam<FolderIdCase> {};

// Text that does not start with a number gives 0, the same as an empty one, so a caller cannot
// tell a bad id from folder 0.
TEST_P(FolderId, ConvertsLikeADecimalNumber) {
  EXPECT_EQ(FolderIdFromText(GetParam().text), GetParam().value);
}

// Conversion skips leading blanks, takes one sign and stops at the first non-digit: "12abc" gives
// 12. Values beyond the range of int stop at its ends and do not wrap. The lowest one is written
// as a subtraction because 2147483648 by itself does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, FolderId,
    testing::Values(FolderIdCase{"plain", "1234", 1234}, FolderIdCase{"empty", "", 0},
                    FolderIdCase{"negative", "-17", -17}, FolderIdCase{"plus", "+5", 5},
                    FolderIdCase{"leading_blanks", "  \t8", 8},
                    FolderIdCase{"stops_at_letter", "12abc", 12},
                    FolderIdCase{"no_digit", "abc", 0}, FolderIdCase{"sign_only", "-", 0},
                    FolderIdCase{"recycle_bin", "1000000000", 1000000000},
                    FolderIdCase{"too_big_saturates", "99999999999", 2147483647},
                    FolderIdCase{"too_small_saturates", "-99999999999", -2147483647 - 1}),
    [](const testing::TestParamInfo<FolderIdCase>& info) { return std::string(info.param.name); });

}  // namespace
