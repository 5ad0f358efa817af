// platformctl run as a real process from the program folder.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// exitCode keeps -1 when the tool does not start, runs out of time or crashes, so such a run fails
// each exit code check here.
struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the tool once and collects its exit code and both streams. The entries of env are laid over
// the test's own environment, replacing variables of the same name, so the tool otherwise sees the
// same folders as the test. Every call is a new process: what one call sets, a later one can read
// only if it was stored outside the process.
Result RunTool(const std::vector<std::string>& args,
           const std::map<std::string, std::string>& env = {}) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : env) environment.insert(QString::fromStdString(name), QString::fromStdString(value));
  process.setProcessEnvironment(environment);
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  process.start(QString(QBX_PROGRAM_DIR) + "/platformctl", list);
  Result r;
  if (!process.waitForFinished(60000)) return r;
  r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  r.out = process.readAllStandardOutput().toStdString();
  r.err = process.readAllStandardError().toStdString();
  return r;
}

// An unset variable gives an empty string. The check is needed because a std::string must not be
// built from a null pointer.
std::string Env(const char* name) { return std::getenv(name) ? std::getenv(name) : ""; }

// Uses the long root name on purpose, while other calls write HKCU, so the tests also show that
// both names reach the same key.
const std::string kKey = "HKEY_CURRENT_USER\\Software\\Tarnwick\\Quillbox Express";

TEST(PlatformctlReg, SetGetDeleteEachType) {
  ASSERT_EQ(RunTool({"reg", "set", kKey, "WaitingFile", "REG_SZ", "/run/q/waiting.qtl"}).exitCode, 0);
  // 4294967295 is 2^32 - 1, the largest value 32 bits hold. It must be printed unsigned below and
  // not as -1.
  ASSERT_EQ(RunTool({"reg", "set", "HKCU\\Software\\Tarnwick\\Quillbox Express\\Settings", "HandTool", "REG_DWORD", "4294967295"}).exitCode, 0);
  // Commas and upper case are accepted on input, while get prints plain lower-case digits:
  // "00,ff,1A" comes back as 00ff1a. The leading zero byte must survive too.
  ASSERT_EQ(RunTool({"reg", "set", "hklm\\Software\\Blob", "Data", "REG_BINARY", "00,ff,1A"}).exitCode, 0);
  // Hexadecimal input is read back as decimal: 0x2a is 2 * 16 + 10 = 42.
  ASSERT_EQ(RunTool({"reg", "set", "HKCR\\CLSID\\{X}", "Hex", "REG_DWORD", "0x2a"}).exitCode, 0);

  // Key and value names are spelled in another case than when they were set, so the lookup has to
  // ignore case.
  Result text = RunTool({"reg", "get", "HKCU\\software\\tarnwick\\quillbox express", "waitingfile"});
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_EQ(text.out, "/run/q/waiting.qtl\n");
  EXPECT_EQ(RunTool({"reg", "get", kKey + "\\Settings", "HandTool"}).out, "4294967295\n");
  EXPECT_EQ(RunTool({"reg", "get", "HKEY_LOCAL_MACHINE\\Software\\Blob", "Data"}).out, "00ff1a\n");
  EXPECT_EQ(RunTool({"reg", "get", "HKEY_CLASSES_ROOT\\CLSID\\{X}", "Hex"}).out, "42\n");

  EXPECT_EQ(RunTool({"reg", "delete", kKey, "WaitingFile"}).exitCode, 0);
  Result gone = RunTool({"reg", "get", kKey, "WaitingFile"});
  EXPECT_EQ(gone.exitCode, 1);
  EXPECT_EQ(gone.out, "");
  // Deleting a value that is already gone answers 1, like reading it, and not the code for a
  // failure.
  EXPECT_EQ(RunTool({"reg", "delete", kKey, "WaitingFile"}).exitCode, 1);
  EXPECT_EQ(RunTool({"reg", "get", "HKCU\\No\\Such\\Key", "x"}).exitCode, 1);
}

// The name becomes the last part of the test's name, so it must be unique in the table and hold
// only letters, digits or underscores, as GoogleTest requires.
struct BadCase {
  const char* name;
  std::vector<std::string> args;
};

class PlatformctlBadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(PlatformctlBadArguments, ExitTwoWithOneLineReason) {
  Result r = RunTool(GetParam().args);
  EXPECT_EQ(r.exitCode, 2);
  ASSERT_FALSE(r.err.empty());
  // Takes the last line of stderr, since usage text may come before the reason. Searching from
  // size - 2 steps over the closing newline: in "a\nb\n" the search starts at 2, finds the newline
  // at 1, and the line starts at 2. With a single line rfind answers npos, and npos + 1 wraps to
  // 0, so the whole text is taken.
  std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
  EXPECT_EQ(last.rfind("platformctl: ", 0), 0u) << r.err;
  // Nothing may reach stdout on bad arguments, so a script that captures the output never takes
  // usage text for a value.
  EXPECT_EQ(r.out, "");
}

// Several rows sit just past a limit: 4294967296 is one more than the largest DWORD accepted
// above, "abc" has an odd digit that fills no byte, and "12abc" begins like a number but does not
// end like one.
INSTANTIATE_TEST_SUITE_P(
    Table, PlatformctlBadArguments,
    ::testing::Values(
        BadCase{"NoArguments", {}},
        BadCase{"UnknownFamily", {"frobnicate"}},
        BadCase{"RegWithoutVerb", {"reg"}},
        BadCase{"RegUnknownVerb", {"reg", "list", kKey}},
        BadCase{"RegGetWithoutName", {"reg", "get", kKey}},
        BadCase{"RegSetWithoutValue", {"reg", "set", kKey, "n", "REG_SZ"}},
        BadCase{"UnknownRoot", {"reg", "get", "HKEY_USERS\\x", "n"}},
        BadCase{"UnknownType", {"reg", "set", kKey, "n", "REG_QWORD", "1"}},
        BadCase{"DwordNotANumber", {"reg", "set", kKey, "n", "REG_DWORD", "12abc"}},
        BadCase{"DwordTooLarge", {"reg", "set", kKey, "n", "REG_DWORD", "4294967296"}},
        BadCase{"DwordNegative", {"reg", "set", kKey, "n", "REG_DWORD", "-1"}},
        BadCase{"BinaryNotHex", {"reg", "set", kKey, "n", "REG_BINARY", "0g"}},
        BadCase{"BinaryOddDigits", {"reg", "set", kKey, "n", "REG_BINARY", "abc"}},
        BadCase{"IniGetTooFew", {"ini", "get", "f.ini", "S"}},
        BadCase{"IniUnknownVerb", {"ini", "del", "f.ini", "S", "k"}},
        BadCase{"FoldersWithArgument", {"folders", "extra"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformctlReg, UnparseableHiveIsAClearErrorAndLeftAlone) {
  std::string hive = Env("QBX_MACHINE_REGISTRY_DIR") + "/HKEY_LOCAL_MACHINE.txt";
  using namespace std::string_literals;
  // The s suffix makes a std::string that keeps the zero byte and what follows it; a plain C
  // string would end there. "\x7f" stands apart from "ELF" because E is a hex digit and would be
  // read as part of the escape.
  const std::string garbage = "\x7f" "ELF\x02\x01 this is no hive\n\x00\x01\x02\n"s;
  std::ofstream(hive, std::ios::binary) << garbage;
  // Reading and writing must both refuse the file. The set matters most, as it could otherwise
  // replace the unreadable content with a new hive.
  for (const auto& args : {std::vector<std::string>{"reg", "get", "HKLM\\Software", "x"},
                           std::vector<std::string>{"reg", "set", "HKLM\\Software", "x", "REG_SZ", "v"}}) {
    Result r = RunTool(args);
    EXPECT_EQ(r.exitCode, 3) << args[1];
    EXPECT_NE(r.err.find(hive), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot be parsed"), std::string::npos) << r.err;
  }
  // Read back in binary, so the comparison covers each byte, the zero byte included.
  std::ifstream in(hive, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), garbage);
}

TEST(PlatformctlIni, SetGetAndMissing) {
  std::string file = Env("TMPDIR") + "/tool.ini";
  // The value itself holds an '=', so only the first one in the stored line may separate key from
  // value.
  ASSERT_EQ(RunTool({"ini", "set", file, "Common", "DownloadURL", "http://example.org/?a=1"}).exitCode, 0);
  ASSERT_EQ(RunTool({"ini", "set", file, "Common", "Title", ""}).exitCode, 0);
  Result url = RunTool({"ini", "get", file, "common", "downloadurl"});
  EXPECT_EQ(url.exitCode, 0);
  EXPECT_EQ(url.out, "http://example.org/?a=1\n");
  // An empty value prints a bare newline with exit code 0; a missing key prints no value and
  // answers 1.
  Result empty = RunTool({"ini", "get", file, "Common", "Title"});
  EXPECT_EQ(empty.exitCode, 0) << "an empty value is there";
  EXPECT_EQ(empty.out, "\n");
  EXPECT_EQ(RunTool({"ini", "get", file, "Common", "Finished"}).exitCode, 1);
  EXPECT_EQ(RunTool({"ini", "get", file, "Other", "Title"}).exitCode, 1);
  EXPECT_EQ(RunTool({"ini", "get", Env("TMPDIR") + "/none.ini", "Common", "Title"}).exitCode, 1);
  // The parent folder "no" does not exist. Writing there is a failure with code 3, whereas reading
  // from a missing file just counts as a missing value.
  Result refused = RunTool({"ini", "set", Env("TMPDIR") + "/no/folder.ini", "S", "k", "v"});
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_FALSE(refused.err.empty());
}

// Runs the folders command and splits each line at its first tab into name and path. The map drops
// the order of the lines, so the tests do not depend on it.
std::map<std::string, std::string> Folders(const std::map<std::string, std::string>& env = {}) {
  Result r = RunTool({"folders"}, env);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::map<std::string, std::string> folders;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    auto tab = line.find('\t');
    folders[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return folders;
}

TEST(PlatformctlFolders, AsTaskdockSeesThem) {
  // The path is resolved to its canonical form, since the tool is expected to report its real
  // folder even if the build names it through a symbolic link.
  std::string program = fs::canonical(QBX_PROGRAM_DIR).string() + "/";
  std::string data = Env("XDG_DATA_HOME") + "/Quillbox/";
  std::map<std::string, std::string> expected = {
      {"program", program},
      {"data", data},
      {"settings", data + "QuillboxExpress.ini"},
      {"profiles", data + "Profiles.ini"},
      {"saving", data + "ForSaving/"},
      {"books", Env("HOME") + "/Documents/My Books/"},
      {"temp", Env("XDG_RUNTIME_DIR") + "/Quillbox/"},
  };
  // The whole map is compared, so an extra or a missing folder fails the test as well as a wrong
  // path.
  EXPECT_EQ(Folders(), expected);
}

TEST(PlatformctlFolders, WithoutAppDataTheSettingsFileIsInTheProgramFolder) {
  // No folder can be created below a regular file, so this data folder is impossible for any user.
  // The tool must then fall back to the program folder.
  fs::path blocker = fs::path(Env("TMPDIR")) / "plain-file";
  std::ofstream(blocker) << "x";
  auto folders = Folders({{"XDG_DATA_HOME", (blocker / "data").string()}});
  std::string program = fs::canonical(QBX_PROGRAM_DIR).string() + "/";
  EXPECT_EQ(folders["data"], program);
  EXPECT_EQ(folders["settings"], program + "QuillboxExpress.ini");
  EXPECT_EQ(folders["profiles"], program + "Profiles.ini");
}

TEST(PlatformctlFolders, DocumentsFromUserDirsGetOneSlash) {
  std::string docs = Env("TMPDIR") + "/Docs/";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the tool starts. The path in it already ends with a slash, and joining must not add a second
  // one.
  std::ofstream(Env("XDG_CONFIG_HOME") + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << docs << "\"\n";
  EXPECT_EQ(Folders()["books"], docs + "My Books/");
  // The test never creates this folder, so its presence shows that asking for the folders also
  // makes the books folder.
  EXPECT_TRUE(fs::is_directory(docs + "My Books"));
  // Removed so that tests run later in the same configuration folder get the default Documents
  // path again.
  fs::remove(Env("XDG_CONFIG_HOME") + "/user-dirs.dirs");
}

}  // namespace
