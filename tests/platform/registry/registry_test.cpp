/*
 * Runs the registry calls against real hive text files and checks both the returned codes and
 * bytes and the text on disk. The tests write through Create and Set and mostly read back through
 * Query, which opens the key again by path, so a result does not depend on the handle that wrote
 * it. The fixture removes the three hives before each test, which lets every test start with no
 * keys. XDG_CONFIG_HOME, QBX_MACHINE_REGISTRY_DIR and TMPDIR must be set in the environment, since
 * their values are used without a null check.
 */
#include "platform/registry/registry.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using qbx::test_support::ReadFileBytes;

const char* const kKey = "Software\\Tarnwick\\Quillbox Express";

// The caller closes the returned key. A failed creation is reported with EXPECT, as ASSERT cannot
// be used in a function that returns a value.
HKEY Create(HKEY root, const char* subkey, DWORD* disposition = nullptr) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &key, disposition),
            ERROR_SUCCESS);
  return key;
}

// The bytes go in exactly as given, so a caller storing REG_SZ must count the closing zero itself,
// as in std::string("hello", 6).
LONG Set(HKEY key, const char* name, DWORD type, const std::string& bytes) {
  return RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
}

// Value bytes and type, or the error code as text.
std::string Query(HKEY root, const char* subkey, const char* name, DWORD* type = nullptr) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyEx(root, subkey, 0, KEY_READ, &key);
  // A missing key and a missing value both come back as "error 2", the number of
  // ERROR_FILE_NOT_FOUND.
  if (rc != ERROR_SUCCESS) return "error " + std::to_string(rc);
  // A value longer than 512 bytes would come back as error text, not as a shortened value.
  BYTE data[512];
  DWORD size = sizeof data;
  rc = RegQueryValueEx(key, name, nullptr, type, data, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return "error " + std::to_string(rc);
  return std::string(reinterpret_cast<char*>(data), size);
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
      fs::remove(RegHiveFile(root));
      // The copy kept of a damaged hive goes too, so the test that compares it cannot meet one
      // from an earlier run.
      fs::remove(RegHiveFile(root) + ".damaged");
    }
  }
};

TEST_F(Registry, HivesLiveInTheUserConfigAndTheMachineFolder) {
  EXPECT_EQ(RegHiveFile(HKEY_CURRENT_USER),
            std::string(std::getenv("XDG_CONFIG_HOME")) + "/quillbox-registry/HKEY_CURRENT_USER.txt");
  std::string machine = std::getenv("QBX_MACHINE_REGISTRY_DIR");
  EXPECT_EQ(RegHiveFile(HKEY_LOCAL_MACHINE), machine + "/HKEY_LOCAL_MACHINE.txt");
  EXPECT_EQ(RegHiveFile(HKEY_CLASSES_ROOT), machine + "/HKEY_CLASSES_ROOT.txt");
}

TEST_F(Registry, EachTypeRoundTripsThroughTheReadableFile) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tarnwick\\Quillbox Express\\Settings");
  // The text mixes what a quoted, line-based format has to escape or carry through: backslash,
  // quotes, line break, tab, UTF-8 bytes, a control character and the closing zero.
  const std::string text = std::string("C:\\path \"quoted\"\n\ttab caf\xc3\xa9\x01") + '\0';
  // The length is given because the literal holds zeros. These four bytes are the number 1 with
  // its lowest byte first, which the file shows as 00000001.
  const std::string dword("\x01\x00\x00\x00", 4);
  const std::string binary("\x00\xff\x10\n", 4);
  ASSERT_EQ(Set(key, "WaitingFile", REG_SZ, text), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "HandTool", REG_DWORD, dword), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "Blob", REG_BINARY, binary), ERROR_SUCCESS);
  // An empty name addresses the key's default value. The last check of this test reads it back
  // with a null name.
  ASSERT_EQ(Set(key, "", REG_SZ, std::string("default", 8)), ERROR_SUCCESS);
  RegCloseKey(key);

  std::string file = ReadFileBytes(RegHiveFile(HKEY_CURRENT_USER));
  EXPECT_NE(file.find("[Software\\Tarnwick\\Quillbox Express\\Settings]\n"), std::string::npos);
  EXPECT_NE(file.find("\"HandTool\"=dword:00000001\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\"Blob\"=binary:00,ff,10,0a\n"), std::string::npos) << file;

  // Neither this path nor two of the value names below use the stored spelling, so finding them
  // shows that lookup ignores case.
  const char* settings = "software\\TARNWICK\\quillbox express\\settings";
  DWORD type = 0;
  EXPECT_EQ(Query(HKEY_CURRENT_USER, settings, "waitingfile", &type), text);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(Query(HKEY_CURRENT_USER, settings, "HANDTOOL", &type), dword);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(Query(HKEY_CURRENT_USER, settings, "Blob", &type), binary);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(Query(HKEY_CURRENT_USER, settings, nullptr), std::string("default", 8));
}

TEST_F(Registry, QuerySizesFollowWindows) {
  HKEY key = Create(HKEY_CURRENT_USER, kKey);
  ASSERT_EQ(Set(key, "Name", REG_SZ, std::string("hello", 6)), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // With no buffer the call succeeds and gives just the type and the size needed.
  EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);
  BYTE small[3];
  size = sizeof small;
  // When 3 bytes are offered for a 6-byte value, the size changes from the room offered to the
  // room needed, so a caller can allocate and ask again.
  EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(Registry, OpenCreateAndHandles) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  DWORD disposition = 0;
  key = Create(HKEY_CURRENT_USER, kKey, &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  // The first handle is already closed, so what is found here is the stored key and not an open
  // one.
  key = Create(HKEY_CURRENT_USER, kKey, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

  // Parents exist; a key opened relative to an open key reaches the same place.
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tarnwick", 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
  HKEY child = Create(parent, "Quillbox Express\\Settings");
  ASSERT_EQ(Set(child, "BlockGif", REG_DWORD, std::string(4, '\0')), ERROR_SUCCESS);
  // The value was set through a path relative to the parent and is read by the full path from the
  // root. Both must name the same key.
  EXPECT_EQ(Query(HKEY_CURRENT_USER, "Software\\Tarnwick\\Quillbox Express\\Settings", "BlockGif"),
            std::string(4, '\0'));

  // Handles are ours: closing frees them, a closed handle is refused.
  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
  // Closing twice gives an error code and does not crash, and the next line shows that writing
  // through the closed handle is refused in the same way.
  EXPECT_EQ(RegCloseKey(child), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Set(child, "x", REG_DWORD, std::string(4, '\0')), ERROR_INVALID_HANDLE);
  RegCloseKey(parent);
  RegCloseKey(key);
}

TEST_F(Registry, ReadOnlyHandleCannotWrite) {
  // Opening does not create a key, so it has to exist before the read-only open.
  RegCloseKey(Create(HKEY_CURRENT_USER, kKey));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Set(key, "x", REG_DWORD, std::string(4, '\0')), ERROR_ACCESS_DENIED);
  // No value "x" was ever stored, yet the answer is access denied and not "not found": the
  // handle's rights are checked before the name is looked up.
  EXPECT_EQ(RegDeleteValue(key, "x"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(Registry, DeletingValuesKeysAndTrees) {
  HKEY key = Create(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32");
  ASSERT_EQ(Set(key, "", REG_SZ, std::string("lib.dll", 8)), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "ThreadingModel", REG_SZ, std::string("Apartment", 10)), ERROR_SUCCESS);
  RegCloseKey(key);
  // The name continues "{A}" without a backslash between. Deleting the tree below "{A}" by
  // comparing bare text prefixes would take this key as well.
  RegCloseKey(Create(HKEY_CLASSES_ROOT, "CLSID\\{A}2"));

  EXPECT_EQ(SHDeleteValue(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", "threadingmodel"), ERROR_SUCCESS);
  // The call before removed the value under another spelling, so nothing is left to find.
  EXPECT_EQ(SHDeleteValue(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", "ThreadingModel"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", ""), std::string("lib.dll", 8));

  // RegDeleteKey refuses a key that still has subkeys, here InprocServer32, while SHDeleteKey on
  // the next line removes the whole tree.
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{A}"), ERROR_ACCESS_DENIED) << "has a subkey";
  EXPECT_EQ(SHDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{A}"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{A}2", 0, KEY_READ, &gone), ERROR_SUCCESS)
      << "a key whose name only starts the same stays";
  RegCloseKey(gone);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{A}2"), ERROR_SUCCESS);
  EXPECT_EQ(SHDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{A}"), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, HiveCutInHalfReadsWhatItCanAndStaysWritable) {
  // This key is written first so that it lies before the cut, and the damage falls in the second
  // key.
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\First");
  ASSERT_EQ(Set(key, "Kept", REG_SZ, std::string("yes", 4)), ERROR_SUCCESS);
  RegCloseKey(key);
  key = Create(HKEY_LOCAL_MACHINE, "Software\\Second");
  ASSERT_EQ(Set(key, "Long", REG_SZ, std::string(200, 'x') + '\0'), ERROR_SUCCESS);
  RegCloseKey(key);
  std::string file = RegHiveFile(HKEY_LOCAL_MACHINE);
  std::string bytes = ReadFileBytes(file);
  // The value alone has 200 letters, so 40 bytes after the start of its name its line is still
  // open.
  size_t cut = bytes.find("\"Long\"") + 40;  // in the middle of the last value
  fs::resize_file(file, cut);

  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\First", "Kept"), std::string("yes", 4));
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\Second", "Long"), "error 2");
  RegHiveCheck check = RegCheckHive(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(check.exists);
  // One broken line counts once, and the lines before it stay readable.
  EXPECT_EQ(check.unreadableLines, 1u);

  key = Create(HKEY_LOCAL_MACHINE, "Software\\Second");
  ASSERT_EQ(Set(key, "Long", REG_SZ, std::string("again", 6)), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\Second", "Long"), std::string("again", 6));
  // The copy equals the cut file byte for byte, so it was taken before the new value replaced the
  // hive.
  EXPECT_EQ(ReadFileBytes(file + ".damaged"), bytes.substr(0, cut)) << "damaged hive kept aside";
}

TEST_F(Registry, HiveCutAtEveryLengthKeepsWhatLiesBeforeTheCut) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\A");
  ASSERT_EQ(Set(key, "Text", REG_SZ, std::string("esc\\aped \"x\"\n") + '\0'), ERROR_SUCCESS);
  // The bytes are 0x2a, or 42, with the lowest byte first.
  ASSERT_EQ(Set(key, "Number", REG_DWORD, std::string("\x2a\0\0\0", 4)), ERROR_SUCCESS);
  RegCloseKey(key);
  key = Create(HKEY_LOCAL_MACHINE, "Software\\B");
  ASSERT_EQ(Set(key, "Bytes", REG_BINARY, std::string("\x01\x02\x03", 3)), ERROR_SUCCESS);
  RegCloseKey(key);
  std::string file = RegHiveFile(HKEY_LOCAL_MACHINE);
  const std::string whole = ReadFileBytes(file);
  // A DWORD line is complete with its eighth digit; hex bytes only with their line break,
  // since "01,02" cut from "01,02,03" would read as a shorter value.
  const size_t numberLineEnd = whole.find('\n', whole.find("\"Number\""));
  // The added 1 takes in the line break itself, whereas the number's limit above stops just before
  // its own.
  const size_t bytesLineEnd = whole.find('\n', whole.find("\"Bytes\"")) + 1;
  // Both ends are included: a cut at 0 gives an empty hive and a cut at the full size the
  // undamaged one.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    // The stream is a temporary that closes at the end of this statement, so the shortened file is
    // on disk before the queries read it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, cut);
    std::string number = Query(HKEY_LOCAL_MACHINE, "Software\\A", "Number");
    std::string bytes = Query(HKEY_LOCAL_MACHINE, "Software\\B", "Bytes");
    if (cut >= numberLineEnd) {
      ASSERT_EQ(number, std::string("\x2a\0\0\0", 4)) << "cut at " << cut;
    } else {
      // Any error code will do, because a short cut loses the key's heading and a longer one just
      // the value. What must not appear is a wrong number.
      ASSERT_TRUE(number.rfind("error", 0) == 0) << "cut at " << cut;
    }
    if (cut >= bytesLineEnd) {
      ASSERT_EQ(bytes, std::string("\x01\x02\x03", 3)) << "cut at " << cut;
    } else {
      ASSERT_TRUE(bytes.rfind("error", 0) == 0) << "cut at " << cut;
    }
  }
}

TEST_F(Registry, GarbageHiveGivesNothingAndNoCrash) {
  std::string file = RegHiveFile(HKEY_CURRENT_USER);
  // No registry call has written a hive yet, so its folder may not exist.
  fs::create_directories(fs::path(file).parent_path());
  std::string garbage;
  // 7919 leaves 239 when divided by 256, an odd number, so the bytes run 0, 239, 222 and so on
  // through all 256 values, 16 times over. Zeros and line breaks are among them.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
  // These lines look almost right: a value with no key before it, a heading without its bracket, a
  // text without its closing quote and a key with an empty name. None may yield a key.
  garbage += "\n\"Orphan\"=dword:00000001\n[Unclosed\n\"x\"=sz:\"no end\n[]\n";
  std::ofstream(file, std::ios::binary) << garbage;

  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  RegHiveCheck check = RegCheckHive(HKEY_CURRENT_USER);
  EXPECT_TRUE(check.exists);
  EXPECT_EQ(check.keys, 0u);
  EXPECT_GT(check.unreadableLines, 0u);
}

TEST_F(Registry, UnwritableHiveFolderIsAccessDenied) {
  // A plain file stands where a parent folder is needed, so creating "machine" below it fails
  // whatever rights the user has.
  fs::path blocker = fs::path(std::getenv("TMPDIR")) / "not-a-folder";
  std::ofstream(blocker) << "x";
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  std::string saved = std::getenv("QBX_MACHINE_REGISTRY_DIR");
  setenv("QBX_MACHINE_REGISTRY_DIR", (blocker / "machine").c_str(), 1);
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(key, nullptr);
  // The checks above use EXPECT, so a failed one still reaches this line and later tests get the
  // real folder back.
  setenv("QBX_MACHINE_REGISTRY_DIR", saved.c_str(), 1);
}

}  // namespace

namespace {

std::vector<std::string> SubkeysOf(HKEY key) {
  std::vector<std::string> names;
  for (DWORD index = 0;; ++index) {
    char name[256];
    // The call replaces the size with the length of the name, without its zero, so it has to be
    // set to the full room again in each round.
    DWORD size = sizeof name;
    const LONG rc = RegEnumKeyEx(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(size, std::strlen(name));
    names.emplace_back(name);
  }
  return names;
}

}  // namespace

TEST_F(Registry, EnumeratesDirectSubkeysOnceEachWithTheirSpelling) {
  RegCloseKey(Create(HKEY_CLASSES_ROOT, "CLSID\\{B}\\InprocServer32"));
  // "{b}" names the key already created as "{B}". The two count as one subkey, which keeps its
  // first spelling.
  RegCloseKey(Create(HKEY_CLASSES_ROOT, "CLSID\\{b}\\Implemented Categories\\{X}"));
  RegCloseKey(Create(HKEY_CLASSES_ROOT, "CLSID\\{A}"));
  RegCloseKey(Create(HKEY_CLASSES_ROOT, "CLSIDS"));  // a sibling sharing the prefix
  HKEY clsid = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "clsid", 0, KEY_READ, &clsid), ERROR_SUCCESS);
  // "{A}" was created last but is listed first, so the order follows the names. Deeper keys such
  // as InprocServer32 do not appear.
  EXPECT_EQ(SubkeysOf(clsid), (std::vector<std::string>{"{A}", "{B}"}));

  // Three bytes hold the letters of "{A}" but not its closing zero, so the name does not fit.
  char small[3];
  DWORD size = sizeof small;
  EXPECT_EQ(RegEnumKeyEx(clsid, 0, small, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  RegCloseKey(clsid);
  // A root can be enumerated directly, without being opened first.
  EXPECT_EQ(SubkeysOf(HKEY_CLASSES_ROOT), (std::vector<std::string>{"CLSID", "CLSIDS"}));
}

TEST_F(Registry, EnumeratesValuesInTheOrderTheyWereSet) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer\\ToolBar");
  // The names are set in an order that sorting would change, so a sorted listing would fail the
  // checks below.
  ASSERT_EQ(Set(key, "{Z}", REG_BINARY, std::string(4, '\0')), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "", REG_SZ, std::string("x\0", 2)), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "{A}", REG_DWORD, std::string("\1\0\0\0", 4)), ERROR_SUCCESS);

  struct Seen {
    std::string name;
    DWORD type;
    std::string data;
  };
  std::vector<Seen> seen;
  for (DWORD index = 0;; ++index) {
    char name[64];
    // Both sizes give the room on the way in and the used length on the way out, so they start
    // afresh in each round.
    DWORD nameSize = sizeof name, type = 0, dataSize = 16;
    BYTE data[16];
    const LONG rc = RegEnumValue(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    seen.push_back({name, type, std::string(reinterpret_cast<char*>(data), dataSize)});
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].name, "{Z}");
  EXPECT_EQ(seen[0].type, REG_BINARY);
  EXPECT_EQ(seen[0].data, std::string(4, '\0'));
  EXPECT_EQ(seen[1].name, "");
  EXPECT_EQ(seen[2].name, "{A}");
  EXPECT_EQ(seen[2].type, REG_DWORD);

  char name[64];
  DWORD nameSize = sizeof name, dataSize = 2;
  BYTE data[2];
  EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, data, &dataSize),
            ERROR_MORE_DATA);
  // The size reports the 4 bytes needed, not the 2 offered. The type pointer may be null.
  EXPECT_EQ(dataSize, 4u);
  RegCloseKey(key);

  // The handle stays open while its key is deleted by path. Using it then gives "not found", and
  // it still has to be closed.
  HKEY gone = Create(HKEY_CURRENT_USER, "Software\\Gone");
  ASSERT_EQ(SHDeleteKey(HKEY_CURRENT_USER, "Software\\Gone"), ERROR_SUCCESS);
  nameSize = sizeof name;
  EXPECT_EQ(RegEnumValue(gone, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(gone);
}
