// The ini rules, as one table: each case starts from a file's bytes (or no file), makes its
// writes, then reads one value and, where it matters, compares the whole file.
#include "platform/profile/profile.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using qbx::test_support::ReadFileBytes;
using qbx::test_support::WriteFileBytes;

fs::path Scratch(const std::string& name) {
  return qbx::test_support::ScratchPath("ini_rules", name);
}

// One call of WritePrivateProfileString. A null is an instruction here and not a gap, and a null
// key makes the value irrelevant.
struct Write {
  const char* section;
  const char* key;    // nullptr deletes the section
  const char* value;  // nullptr deletes the key
  // FALSE marks a write that must be refused; the rows that expect success leave it out.
  BOOL expected = TRUE;
};

// How a case looks at the result. List passes a null name: a null section asks for the section
// names, a null key for the keys of one section.
enum class Read { Text, Int, List };

// The rows of the table fill this by position, so the order of the fields must not change without
// them. Fields that a row's kind of read does not use hold fillers.
struct IniCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file
  std::vector<Write> writes;
  Read read;
  const char* section;
  const char* key;
  const char* defaultText;  // for Text; for Int the default is 77
  // The size told to a Text read, with room for the terminating null: 4 lets "abc" through from
  // "abcdef". Int and List don't use it.
  DWORD size;
  std::string expectedText;  // Text and List (names joined by '|')
  int expectedInt;
  // Without a value the file is not compared, as in the rows that only read.
  std::optional<std::string> expectedFile;
};

// Has empty values and a URL with a second equals sign, so a line must be split at the first one.
// The carriage return must not end up in a value. This string and the next stand above the table
// because its rows copy them during initialization.
const std::string kTaskFileCrLf =
    "[Common]\r\nCount=1\r\n[0]\r\nBookFileName=\r\nParentID=0\r\n"
    "URL=http://example.org/a?b=c\r\nProfileName=Default\r\nTitle=\r\n";
// Has blanks around an equals sign, and a quoted title whose inner blanks must survive while the
// quotes go.
const std::string kForSaving =
    "[Common]\r\nDownloadURL = http://example.org/page \r\nTitle=\"  Spaced title  \"\r\n"
    "BookFileName=/home/u/My Books/b.qbk\r\nSourceURL=\r\nFinished=1\r\nProfileName=Default\r\n"
    "FolderID=42\r\n";

// An empty text before the writes is an existing empty file, unlike nullopt. Quotes go only as a
// matching pair, and of repeated names the first counts. The row with a null byte gives its
// length, 16, because the literal would otherwise end at that byte. In the writing rows a replaced
// line takes the new spelling of the key, a new key goes above the blank lines that end its
// section, and new lines follow the file's line breaks. Text that would break the line structure
// is refused and the file stays as it was.
const IniCase kCases[] = {
    // Reading
    {"NamesMatchWithoutCase", "[Common]\nCount=3\n", {}, Read::Text, "cOMMON", "COUNT", "", 1024, "3", 0, {}},
    {"BlanksAroundNamesAndValuesTrimmed", "[ Common ]\n \t Title  =  Hello  world \t\n", {}, Read::Text, "Common", "Title", "", 1024, "Hello  world", 0, {}},
    {"DoubleQuotesDropped", "[S]\nk=\"  quoted  \"\n", {}, Read::Text, "S", "k", "", 1024, "  quoted  ", 0, {}},
    {"SingleQuotesDropped", "[S]\nk='x'\n", {}, Read::Text, "S", "k", "", 1024, "x", 0, {}},
    {"MismatchedQuotesKept", "[S]\nk=\"abc'\n", {}, Read::Text, "S", "k", "", 1024, "\"abc'", 0, {}},
    {"InnerQuotesKept", "[S]\nk=a \"b\" c\n", {}, Read::Text, "S", "k", "", 1024, "a \"b\" c", 0, {}},
    {"LoneQuoteKept", "[S]\nk=\"\n", {}, Read::Text, "S", "k", "", 1024, "\"", 0, {}},
    {"BufferSizeCutsValue", "[S]\nk=abcdef\n", {}, Read::Text, "S", "k", "", 4, "abc", 0, {}},
    {"BufferOfOneGivesEmpty", "[S]\nk=abcdef\n", {}, Read::Text, "S", "k", "", 1, "", 0, {}},
    {"MissingKeyGivesDefault", "[S]\nk=v\n", {}, Read::Text, "S", "other", "dflt", 1024, "dflt", 0, {}},
    {"MissingSectionGivesDefault", "[S]\nk=v\n", {}, Read::Text, "T", "k", "dflt", 1024, "dflt", 0, {}},
    {"MissingFileGivesDefault", std::nullopt, {}, Read::Text, "S", "k", "dflt", 1024, "dflt", 0, {}},
    {"NullDefaultGivesEmpty", "", {}, Read::Text, "S", "k", nullptr, 1024, "", 0, {}},
    {"EmptyValueIsNotDefault", "[S]\nk=\n", {}, Read::Text, "S", "k", "dflt", 1024, "", 0, {}},
    {"FirstOfRepeatedKeysWins", "[S]\nk=1\nK=2\n", {}, Read::Text, "S", "k", "", 1024, "1", 0, {}},
    {"FirstOfRepeatedSectionsWins", "[S]\nk=1\n[s]\nk=2\n", {}, Read::Text, "S", "k", "", 1024, "1", 0, {}},
    {"KeyAboveEverySectionBelongsToNone", "k=0\n[S]\n", {}, Read::Text, "S", "k", "none", 1024, "none", 0, {}},
    {"CommentLineIsNoKey", "[S]\n;k=1\n", {}, Read::Text, "S", ";k", "none", 1024, "none", 0, {}},
    {"HeaderWithoutClosingBracket", "[S\nk=1\n", {}, Read::Text, "S", "k", "", 1024, "1", 0, {}},
    {"LastLineWithoutLineBreak", "[S]\nk=tail", {}, Read::Text, "S", "k", "", 1024, "tail", 0, {}},
    {"GarbageLinesIgnored", "\x01garbage\n[S]\nnot a key line\n=no name\nk=v\n\xff\xfe\n", {}, Read::Text, "S", "k", "", 1024, "v", 0, {}},
    {"EightBitBytesPassThrough", "[S]\nk=caf\xc3\xa9 \xff\x80\n", {}, Read::Text, "S", "k", "", 1024, "caf\xc3\xa9 \xff\x80", 0, {}},
    {"NulByteInOtherLineHarmless", std::string("[S]\nbin=a\0b\nk=v\n", 16), {}, Read::Text, "S", "k", "", 1024, "v", 0, {}},
    {"TaskFileWithCrLf", kTaskFileCrLf, {}, Read::Text, "0", "URL", "", 1024, "http://example.org/a?b=c", 0, {}},
    {"TaskFileMissingKeyIsEmpty", kTaskFileCrLf, {}, Read::Text, "0", "SourceURL", "", 1024, "", 0, {}},
    {"ForSavingBlanksAroundEquals", kForSaving, {}, Read::Text, "Common", "DownloadURL", "", 1024, "http://example.org/page", 0, {}},
    {"ForSavingQuotedTitle", kForSaving, {}, Read::Text, "Common", "Title", "", 1024, "  Spaced title  ", 0, {}},
    {"ListSectionNames", "[A]\n[b]\n[a]\n", {}, Read::List, nullptr, nullptr, "", 1024, "A|b", 0, {}},
    {"ListKeyNames", "[A]\nx=1\ny=2\nX=3\n", {}, Read::List, "a", nullptr, "", 1024, "x|y", 0, {}},
    // Reading numbers
    {"IntLeadingDigits", "[S]\nk=12abc\n", {}, Read::Int, "S", "k", "", 0, "", 12, {}},
    {"IntLetters", "[S]\nk=abc\n", {}, Read::Int, "S", "k", "", 0, "", 0, {}},
    {"IntNegative", "[S]\nk=-5\n", {}, Read::Int, "S", "k", "", 0, "", -5, {}},
    {"IntQuoted", "[S]\nk=\"8\"\n", {}, Read::Int, "S", "k", "", 0, "", 8, {}},
    {"IntMissingGivesDefault", "[S]\n", {}, Read::Int, "S", "k", "", 0, "", 77, {}},
    {"IntEmptyGivesDefault", "[S]\nk=\n", {}, Read::Int, "S", "k", "", 0, "", 77, {}},
    {"IntForSavingFinished", kForSaving, {}, Read::Int, "common", "finished", "", 0, "", 1, {}},
    // Writing
    {"WriteCreatesMissingFile", std::nullopt, {{"Common", "Count", "1"}}, Read::Int, "Common", "Count", "", 0, "", 1, "[Common]\nCount=1\n"},
    {"WriteAppendsMissingSectionAtEnd", "[A]\nx=1\n", {{"B", "y", "2"}}, Read::Text, "B", "y", "", 1024, "2", 0, "[A]\nx=1\n[B]\ny=2\n"},
    {"WriteReplacesKeyKeepsOtherLinesAndCrLf", "[Common]\r\n; note\r\nCount = 5\r\ngarbage\r\n", {{"common", "COUNT", "2"}}, Read::Int, "Common", "Count", "", 0, "", 2, "[Common]\r\n; note\r\nCOUNT=2\r\ngarbage\r\n"},
    {"NewKeyGoesBeforeBlankLines", "[A]\nx=1\n\n[B]\n", {{"A", "y", "2"}}, Read::Text, "A", "y", "", 1024, "2", 0, "[A]\nx=1\ny=2\n\n[B]\n"},
    {"NewSectionAfterFileWithoutFinalBreak", "[A]\nx=1", {{"B", "y", "2"}}, Read::Text, "A", "x", "", 1024, "1", 0, "[A]\nx=1\n[B]\ny=2\n"},
    {"NullValueDeletesKey", "[A]\nx=1\ny=2\n", {{"A", "x", nullptr}}, Read::Text, "A", "x", "gone", 1024, "gone", 0, "[A]\ny=2\n"},
    {"NullKeyDeletesSection", "[A]\nx=1\n[B]\ny=2\n", {{"a", nullptr, nullptr}}, Read::Text, "A", "x", "gone", 1024, "gone", 0, "[B]\ny=2\n"},
    {"DeletingMissingKeyLeavesFileAlone", "[A]\r\nx = 1\r\n", {{"A", "y", nullptr}, {"B", nullptr, nullptr}}, Read::Text, "A", "x", "", 1024, "1", 0, "[A]\r\nx = 1\r\n"},
    {"ValueWithEdgeBlanksComesBack", "", {{"S", "k", "  padded "}}, Read::Text, "S", "k", "", 1024, "  padded ", 0, {}},
    {"QuotedLookingValueComesBack", "", {{"S", "k", "\"q\""}}, Read::Text, "S", "k", "", 1024, "\"q\"", 0, {}},
    {"ValueWithLineBreakRefused", "[S]\nk=old\n", {{"S", "k", "a\nInjected=1", FALSE}}, Read::Text, "S", "k", "", 1024, "old", 0, "[S]\nk=old\n"},
    {"KeyWithEqualsRefused", "[S]\n", {{"S", "a=b", "v", FALSE}}, Read::Text, "S", "a", "none", 1024, "none", 0, "[S]\n"},
    {"EightBitValueWrittenUntouched", "", {{"S", "k", "\xe4\xff"}}, Read::Text, "S", "k", "", 1024, "\xe4\xff", 0, "[S]\nk=\xe4\xff\n"},
};

class IniRules : public ::testing::TestWithParam<IniCase> {};

// Prepares the file, writes, reads and then compares the bytes. The read goes through the same
// interface in the same process, so it also shows that a write is seen at once.
TEST_P(IniRules, Case) {
  const IniCase& c = GetParam();
  fs::path path = Scratch(std::string(c.name) + ".ini");
  // A file left by an earlier run would spoil the cases that start with none. Removing a file that
  // isn't there is no error.
  fs::remove(path);
  if (c.before) WriteFileBytes(path, *c.before);
  for (const Write& w : c.writes) {
    EXPECT_EQ(WritePrivateProfileString(w.section, w.key, w.value, path.c_str()), w.expected);
  }
  switch (c.read) {
    case Read::Text: {
      // One byte longer than the size passed on and filled with X, so a missing terminator shows
      // up. With size 4 the read returns 3 and buffer[3] must be null; with size 1 it returns 0
      // and buffer[0] must be.
      std::vector<char> buffer(c.size + 1, 'X');
      DWORD n = GetPrivateProfileString(c.section, c.key, c.defaultText, buffer.data(), c.size,
                                        path.c_str());
      EXPECT_EQ(std::string(buffer.data(), n), c.expectedText);
      EXPECT_EQ(buffer[n], '\0');
      break;
    }
    case Read::Int:
      // The default 77 tells a missing or empty value from letters, which give 0. The cast brings
      // back the sign, so that -5 compares as -5.
      EXPECT_EQ(static_cast<int>(GetPrivateProfileInt(c.section, c.key, 77, path.c_str())),
                c.expectedInt);
      break;
    case Read::List: {
      char buffer[1024];
      DWORD n = GetPrivateProfileString(c.section, c.key, "", buffer, sizeof buffer, path.c_str());
      std::string joined;
      // The names follow one another, each with its own null, and an empty name ends the list.
      // Joined, A and b become "A|b".
      for (const char* p = buffer; *p != '\0'; p += std::strlen(p) + 1) {
        if (!joined.empty()) joined += '|';
        joined += p;
      }
      EXPECT_EQ(joined, c.expectedText);
      // The returned length counts the null after each name but not the one that ends the list.
      // For "A|b" that is 3 + 1 = 4, as the bars stand for all nulls but the last; an empty list
      // gives 0.
      EXPECT_EQ(n, joined.size() + (joined.empty() ? 0 : 1));
      break;
    }
  }
  if (c.expectedFile) {
    EXPECT_EQ(ReadFileBytes(path), *c.expectedFile);
  }
}

// Each row becomes a test of its own under its name, so the names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, IniRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, TenMegabyteValueRoundTrips) {
  fs::path path = Scratch("big.ini");
  std::string big(10 * 1024 * 1024, 'v');
  // A byte that is not valid UTF-8 by itself, to show that a long value is not converted on the
  // way.
  big[12345] = '\xff';
  ASSERT_TRUE(WritePrivateProfileString("Big", "Value", big.c_str(), path.c_str()));
  // The second write meets a file that already holds the big value, which has to come through that
  // unchanged too.
  ASSERT_TRUE(WritePrivateProfileString("Big", "After", "1", path.c_str()));
  std::vector<char> buffer(big.size() + 1);
  DWORD n = GetPrivateProfileString("big", "value", "", buffer.data(),
                                    static_cast<DWORD>(buffer.size()), path.c_str());
  ASSERT_EQ(n, big.size());
  // Compared as a truth value, so a failure does not print two texts of ten megabytes.
  EXPECT_TRUE(std::string(buffer.data(), n) == big);
}

TEST(IniFile, RewriteKeepsFileMode) {
  fs::path path = Scratch("mode.ini");
  WriteFileBytes(path, "[S]\nk=1\n");
  // Mode 0640. If a write puts a new file in place of the old one, it has to carry this mode over.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", path.c_str()));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(IniFile, DeletingFromMissingFileCreatesNothing) {
  fs::path path = Scratch("never.ini");
  fs::remove(path);
  // Deleting what isn't there counts as success, for a section as for a key, but it must not leave
  // an empty file behind.
  EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, path.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, path.c_str()));
  EXPECT_FALSE(fs::exists(path));
}

TEST(IniFile, ReadOnlyFileIsNotRewritten) {
  // File modes don't hold root back, so the refusal can't be seen under that account.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  fs::path path = Scratch("readonly.ini");
  WriteFileBytes(path, "[S]\nk=1\n");
  // The file's mode alone changes, not the folder's, so the refusal has to follow from the file
  // itself.
  fs::permissions(path, fs::perms::owner_read);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", path.c_str()));
  EXPECT_EQ(ReadFileBytes(path), "[S]\nk=1\n");
}

TEST(IniFile, WriteThroughSymlinkKeepsTheLink) {
  fs::path target = Scratch("real.ini");
  fs::path link = Scratch("link.ini");
  // Creating a link fails where the name already exists. The removal takes the link and not the
  // file it points to.
  fs::remove(link);
  WriteFileBytes(target, "[S]\nk=1\n");
  fs::create_symlink(target, link);
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", link.c_str()));
  // Replacing the path given would turn the link into an ordinary file and leave the target with
  // the old value.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(target), "[S]\nk=2\n");
}

TEST(IniFile, WriteIntoMissingFolderFails) {
  // Writing creates a missing file but not a missing folder.
  fs::path path = Scratch("no-such-folder") / "x.ini";
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", path.c_str()));
  EXPECT_FALSE(fs::exists(path));
}

// The parsed file may be kept between reads, but an edit made behind our back, even one of the
// same size that keeps the inode, must be seen by the very next read.
TEST(IniFile, ReadSeesInPlaceEditOfSameSize) {
  fs::path path = Scratch("inplace.ini");
  WriteFileBytes(path, "[S]\nk=aaaa\n");
  char buffer[32];
  // The first read gives the reader the chance to keep what it parsed; without it the second would
  // prove nothing.
  GetPrivateProfileString("S", "k", "", buffer, sizeof buffer, path.c_str());
  ASSERT_STREQ(buffer, "aaaa");
  {
    // Opened for reading and writing, the file is not cut to nothing, so its inode stays. The
    // block closes the stream, which puts the bytes into the file before the next read.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // The header line takes 4 bytes and "k=" another 2, so the value starts at 6, and four new
    // bytes keep the size at 11.
    f.seekp(6);
    f << "bbbb";
  }
  GetPrivateProfileString("S", "k", "", buffer, sizeof buffer, path.c_str());
  EXPECT_STREQ(buffer, "bbbb");
}

TEST(IniFile, BatchWriteEqualsSingleWrites) {
  fs::path one = Scratch("single.ini");
  fs::path batch = Scratch("batch.ini");
  // Starts with a line that is no key and ends in a bare line feed, followed by lines with
  // carriage returns. Both ways of writing must choose the same break for the lines they add.
  const std::string start = "junk line\n[Common]\r\nCount=9\r\n[3]\r\nURL=old\r\n";
  WriteFileBytes(one, start);
  WriteFileBytes(batch, start);
  // Replaces a value, adds two keys to one new section, adds a second section and reaches an
  // existing key by another spelling. The blanks around t have to be kept.
  std::vector<PrivateProfileWrite> writes = {
      {"Common", "Count", "2"}, {"0", "URL", "a"}, {"0", "Title", " t "}, {"1", "URL", "b"}, {"3", "url", "new"}};
  for (const auto& w : writes) {
    ASSERT_TRUE(WritePrivateProfileString(w.section.c_str(), w.key.c_str(), w.value.c_str(), one.c_str()));
  }
  ASSERT_TRUE(WritePrivateProfileStrings(writes, batch.c_str()));
  // Comparing bytes also covers line order, quoting and breaks, which reading the values back
  // would not show.
  EXPECT_EQ(ReadFileBytes(batch), ReadFileBytes(one));
}

TEST(IniFile, BatchWithUnstorableValueWritesNothing) {
  fs::path path = Scratch("batch-refused.ini");
  WriteFileBytes(path, "[S]\nk=1\n");
  // The first entry alone could be stored, but the line break in the second refuses the whole
  // batch, so k stays 1.
  EXPECT_FALSE(WritePrivateProfileStrings({{"S", "k", "2"}, {"S", "j", "x\ny"}}, path.c_str()));
  EXPECT_EQ(ReadFileBytes(path), "[S]\nk=1\n");
}

}  // namespace
