/*
 * Checks where the program keeps its files and how its settings, registry values and text
 * conversions behave at their edges. The folder tests compare against the environment of the test
 * process and put back the variables they change, since later tests read them again. Settings are
 * written to scratch files and then read back or compared byte for byte. The registry tests share
 * one key tree, which is deleted before each of them.
 */
#include "shared_capture/settings/settings.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using qbx::test_support::ReadFileBytes;

std::string Scratch(const std::string& name) {
  return qbx::test_support::ScratchPath("settings", name).string();
}

// An unset variable becomes an empty text, because a std::string must not be built from a null
// pointer.
std::string Env(const char* name) { return std::getenv(name) ? std::getenv(name) : ""; }

TEST(Folders, AsTheProgramSeesThemInItsSandbox) {
  // The expected folder comes from the running executable itself. The trailing slash belongs to
  // the result, since callers append file names directly.
  std::string program = fs::canonical("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(ProgramFolder(), program);
  char buffer[MAX_PATH];
  ProgramFolder(nullptr, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), program);

  // The runner has to set XDG_DATA_HOME, HOME and XDG_RUNTIME_DIR; the expected paths are built
  // from them.
  std::string data = Env("XDG_DATA_HOME") + "/Quillbox/";
  EXPECT_EQ(DataFolder(), data);
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_EQ(SettingsFile(), data + "QuillboxExpress.ini");
  EXPECT_EQ(ProfilesFile(), data + "Profiles.ini");
  EXPECT_EQ(SavingFolder(), data + "ForSaving/");
  EXPECT_EQ(BooksFolder(), Env("HOME") + "/Documents/My Books/");
  EXPECT_TRUE(fs::is_directory(BooksFolder()));
  EXPECT_EQ(TempFolder(), Env("XDG_RUNTIME_DIR") + "/Quillbox/");
}

TEST(Folders, RefusedTempPathFallsBackToThePrivateDataFolder) {
  std::string runtime = Env("XDG_RUNTIME_DIR");
  // With the runtime folder gone, the next candidate is the per-user folder below TMPDIR. It is
  // created beforehand with open permissions so that it gets refused and the data folder is used.
  unsetenv("XDG_RUNTIME_DIR");
  std::string shared = Env("TMPDIR") + "/quillbox-" + std::to_string(geteuid());
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms::all);  // 0777: anyone could swap files in it
  EXPECT_EQ(TempFolder(), DataFolder() + "Temp/");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  fs::remove_all(shared);
}

TEST(Folders, KeptForTheRestOfTheProcess) {
  // This first call fixes the answer even when the test runs alone. Changing the variable
  // afterwards must not move the folder while the process has files in it.
  std::string before = DataFolder();
  std::string saved = Env("XDG_DATA_HOME");
  setenv("XDG_DATA_HOME", (Env("TMPDIR") + "/elsewhere").c_str(), 1);
  EXPECT_EQ(DataFolder(), before);
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

struct FolderRuleCase {
  const char* name;
  bool books;              // WorkOutBooksFolder, else WorkOutDataFolder
  const char* supplied;    // below TMPDIR; nullptr: the platform supplied nothing
  const char* expected;    // below TMPDIR
  bool created;
};

class FolderRules : public ::testing::TestWithParam<FolderRuleCase> {};

TEST_P(FolderRules, Case) {
  const FolderRuleCase& c = GetParam();
  std::string base = Env("TMPDIR") + "/rules-" + c.name + "/";
  fs::create_directories(base + "prog");
  fs::create_directories(base + "special");
  std::string program = base + "prog/";
  // An empty text is how the rule functions are told that the platform supplied no folder.
  std::string supplied = c.supplied ? base + c.supplied : "";
  std::string result = c.books ? WorkOutBooksFolder(supplied, program)
                               : WorkOutDataFolder(supplied, program);
  EXPECT_EQ(result, base + c.expected);
  // The rule functions create the folder they answer, except when that is the program folder
  // itself. That one was made above, so it exists although its case says created is false.
  EXPECT_EQ(fs::is_directory(result), c.created || result == program);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderRules,
    ::testing::Values(
        FolderRuleCase{"DocumentsEndingWithSlashGetsNoSecond", true, "special/", "special/My Books/", true},
        FolderRuleCase{"DocumentsWithoutSlashGetsOne", true, "special", "special/My Books/", true},
        FolderRuleCase{"NoDocumentsGivesProgramBooks", true, nullptr, "prog/Books/", true},
        FolderRuleCase{"AppDataGetsQuillbox", false, "special", "special/Quillbox/", true},
        FolderRuleCase{"NoAppDataGivesProgramFolderItself", false, nullptr, "prog/", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, ReadsAndWritesThroughTheIniRules) {
  std::string file = Scratch("QuillboxExpress.ini");
  fs::remove(file);
  EXPECT_EQ(ReadInt(file, "Common", "PromptSelectBook", 1), 1);
  EXPECT_EQ(ReadInt(file, "Common", "Missing"), 0);
  EXPECT_EQ(ReadText(file, "Common", "DefaultBookFileName"), "");
  EXPECT_EQ(ReadText(file, "Common", "DefaultBookFileName", "fallback"), "fallback");

  ASSERT_TRUE(WriteBool(file, "Common", "Running", 5));
  ASSERT_TRUE(WriteBool(file, "Common", "Paused", 0));
  ASSERT_TRUE(WriteInt(file, "Common", "DefaultFolderID", -7));
  ASSERT_TRUE(WriteText(file, "Common", "DefaultBookFileName", "/home/u/My Books/b.qbk"));
  // Any nonzero flag is stored as 1, so 5 becomes Running=1. Keys stay in the order in which they
  // were written.
  EXPECT_EQ(ReadFileBytes(file),
            "[Common]\nRunning=1\nPaused=0\nDefaultFolderID=-7\nDefaultBookFileName=/home/u/My Books/b.qbk\n");
  // Section and key are found regardless of case; the default 3 would show that the lookup had
  // failed.
  EXPECT_EQ(ReadInt(file, "common", "defaultfolderid", 3), -7);
  // The smallest int has no positive counterpart, so a conversion that merely negates it would
  // overflow. It is written as a subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
}

TEST(SettingsFile, LongValueIsReadAs1023Characters) {
  std::string file = Scratch("long.ini");
  std::string value(1500, 'a');
  // Running letters instead of one repeated letter make a shifted or wrongly joined piece visible,
  // not just a wrong length.
  for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>('a' + i % 26);
  ASSERT_TRUE(WriteText(file, "Common", "DefaultBookFileName", value));
  EXPECT_EQ(ReadText(file, "Common", "DefaultBookFileName"), value.substr(0, 1023));
}

class RegistryValues : public ::testing::Test {
 protected:
  const char* key = "Software\\Tarnwick\\Quillbox Express\\Settings";
  // Deletes the whole tree, so every test starts without the key and the writers have to create
  // it.
  void SetUp() override { SHDeleteKey(HKEY_CURRENT_USER, "Software\\Tarnwick"); }
};

TEST_F(RegistryValues, WritersCreateTheKeyAndReadersFallBack) {
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "HandTool", 42u), 42u);
  ASSERT_TRUE(WriteRegBool(HKEY_CURRENT_USER, key, "HandTool", 5));
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "HandTool", 42u), 1u);
  ASSERT_TRUE(WriteRegDword(HKEY_CURRENT_USER, key, "BlockGif", 0xDEADBEEFu));
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "BlockGif", 0u), 0xDEADBEEFu);
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "Missing", 7u), 7u);
}

TEST_F(RegistryValues, ShortValueOnlyOverwritesItsBytesOfTheDefault) {
  const BYTE two[] = {0x34, 0x12};
  ASSERT_TRUE(WriteRegBinary(HKEY_CURRENT_USER, key, "Short", two, 2));
  // The two stored bytes 34 12 replace the low half of the default in little-endian order:
  // 0xAABBCCDD becomes 0xAABB1234. A text of 14 characters plus its zero does not fit four bytes,
  // so the default 9 below comes back whole.
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "Short", 0xAABBCCDDu), 0xAABB1234u);
  ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, key, "TooLong", "more than four"));
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "TooLong", 9u), 9u);
}

TEST_F(RegistryValues, ReadRegValueSizeInAndOut) {
  const char* parent = "Software\\Tarnwick\\Quillbox Express";
  ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, parent, "WaitingFile", "/run/q/waiting.qtl"));
  BYTE buffer[64] = {};
  // On the way in, size is the room in the buffer; on the way out, it is the number of bytes
  // stored, including the closing zero. It has to be set anew before each read that depends on the
  // room.
  DWORD size = sizeof buffer;
  ASSERT_TRUE(ReadRegValue(HKEY_CURRENT_USER, parent, "WaitingFile", buffer, &size));
  EXPECT_EQ(size, std::string("/run/q/waiting.qtl").size() + 1) << "text plus its zero";
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "/run/q/waiting.qtl");

  BYTE small[4];
  size = sizeof small;
  EXPECT_FALSE(ReadRegValue(HKEY_CURRENT_USER, parent, "WaitingFile", small, &size));
  EXPECT_FALSE(ReadRegValue(HKEY_CURRENT_USER, "Software\\Nobody", "x", buffer, &size));
}

TEST_F(RegistryValues, DeleteRegValue) {
  EXPECT_FALSE(DeleteRegValue(HKEY_CURRENT_USER, key, "HandTool")) << "key cannot be opened";
  ASSERT_TRUE(WriteRegBool(HKEY_CURRENT_USER, key, "HandTool", 1));
  EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, key, "HandTool"));
  // The second deletion fails because the value is gone, although the key can still be opened this
  // time.
  EXPECT_FALSE(DeleteRegValue(HKEY_CURRENT_USER, key, "HandTool"));
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, key, "HandTool", 3u), 3u);
}

TEST(Conversions, AnsiAndBstrRoundTrip) {
  // The samples take two, three and four bytes in UTF-8. The last is a surrogate pair in UTF-16,
  // so converting unit by unit would break it.
  const std::u16string wide = u"caf\u00e9 \u20ac \U0001F600";
  auto ansi = ToAnsi(wide.c_str());
  EXPECT_STREQ(ansi.get(), "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
  EXPECT_STREQ(ToAnsi(nullptr).get(), "");

  BSTR b = ToBstr(ansi.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::u16string(b, SysStringLen(b)), wide);
  SysFreeString(b);
}

TEST(Conversions, GuidInRegistryForm) {
  const GUID guid = {0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
  char buffer[MAX_PATH];
  // The first three fields are printed as numbers and the last eight bytes in memory order, with a
  // dash after the second of them.
  GuidToText(guid, buffer);
  EXPECT_STREQ(buffer, "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
}

}  // namespace
