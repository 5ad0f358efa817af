/*
 * Checks how the standard folders are worked out from the environment, the user-dirs.dirs file and
 * the state of the disk, and when a candidate is refused. Expected values are built from HOME,
 * TMPDIR and the XDG variables, so these must be set before the program starts, and to throwaway
 * folders, because the tests write and delete there. Tests change a variable only through
 * ScopedEnv, which puts the former state back for the next test. The folders come back with a
 * closing slash, and an empty string stands for failure.
 */
#include "platform/folders/folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// An unset variable reads as empty, because a std::string must not be built from a null pointer.
std::string Env(const char* name) { return std::getenv(name) ? std::getenv(name) : ""; }

// Sets an environment variable for the life of the object.
class ScopedEnv final {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before the change, since setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  // No value means the variable was not set before; the destructor then unsets it again, which is
  // not the same as setting it to an empty text.
  std::optional<std::string> old_;
};

TEST(ModuleFolder, ProgramAndLibraryFolders) {
  // The kernel's link to the running program supplies the expected path independently of the
  // functions under test.
  std::string exe = fs::canonical("/proc/self/exe").string();
  EXPECT_EQ(ModuleFile(), exe);
  EXPECT_EQ(ModuleFolder(), fs::path(exe).parent_path().string() + "/");
  // An address inside this program gives the program, whatever argv[0] looked like.
  EXPECT_EQ(ModuleFile(reinterpret_cast<const void*>(&Env)), exe);
  std::string libc = ModuleFile(reinterpret_cast<const void*>(&::getpid));
  EXPECT_NE(libc.find("libc.so"), std::string::npos) << libc;
  EXPECT_EQ(ModuleFolder(reinterpret_cast<const void*>(&::getpid)),
            fs::path(libc).parent_path().string() + "/");
}

struct DocumentsCase {
  const char* name;
  std::optional<std::string> userDirs;  // contents of user-dirs.dirs; nullopt: no file
  std::string expectedBelowHome;        // "" means expectedAbsolute
  std::string expectedAbsolute;
};

class DocumentsFolderTest : public ::testing::TestWithParam<DocumentsCase> {};

TEST_P(DocumentsFolderTest, Case) {
  const DocumentsCase& c = GetParam();
  fs::path file = fs::path(Env("XDG_CONFIG_HOME")) / "user-dirs.dirs";
  // Removed first, so that a case without the file does not read the one the previous case wrote.
  fs::remove(file);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // folder is asked for.
  if (c.userDirs) std::ofstream(file) << *c.userDirs;
  std::string expected = c.expectedBelowHome.empty() ? c.expectedAbsolute
                                                     : Env("HOME") + "/" + c.expectedBelowHome;
  EXPECT_EQ(DocumentsFolder(false), expected);
  EXPECT_EQ(DocumentsFolder(true), expected);
  EXPECT_TRUE(fs::is_directory(expected));
}

// Holds a space and already ends with a slash: with TMPDIR unset it is "/tmp/abs docs/", and the
// same text is expected back.
const std::string kAbsolute = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/abs docs/";

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentsFolderTest,
    ::testing::Values(
        DocumentsCase{"NoUserDirsFile", std::nullopt, "Documents/", ""},
        DocumentsCase{"HomeRelative", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "Papers/", ""},
        DocumentsCase{"AbsoluteEndingWithSlashGetsNoSecond", "XDG_DOCUMENTS_DIR=\"" + kAbsolute + "\"\n", "", kAbsolute},
        DocumentsCase{"RelativePathIgnored", "XDG_DOCUMENTS_DIR=\"docs\"\n", "Documents/", ""},
        DocumentsCase{"CommentedLineIgnored", "#XDG_DOCUMENTS_DIR=\"$HOME/Other\"\n", "Documents/", ""},
        DocumentsCase{"LastLineWins", "XDG_DOCUMENTS_DIR=\"$HOME/One\"\nXDG_DOCUMENTS_DIR=\"$HOME/Two\"\n", "Two/", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppDataFolder, XdgDataHomeElseLocalShare) {
  EXPECT_EQ(AppDataFolder(false), Env("XDG_DATA_HOME") + "/");
  {
    // A relative value is treated like an unset one.
    ScopedEnv relative("XDG_DATA_HOME", std::string("relative/data"));
    EXPECT_EQ(AppDataFolder(true), Env("HOME") + "/.local/share/");
    EXPECT_TRUE(fs::is_directory(Env("HOME") + "/.local/share"));
  }
  {
    ScopedEnv unset("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(AppDataFolder(false), Env("HOME") + "/.local/share/");
  }
}

TEST(AppDataFolder, EmptyWhenItCannotBeCreated) {
  // A plain file in the middle of the path makes creation fail even for root, whom permission bits
  // would not stop. Without the request to create, the path is still returned.
  fs::path blocker = fs::path(Env("TMPDIR")) / "a-file";
  std::ofstream(blocker) << "x";
  ScopedEnv data("XDG_DATA_HOME", (blocker / "data").string());
  EXPECT_EQ(AppDataFolder(true), "");
  EXPECT_EQ(AppDataFolder(false), (blocker / "data").string() + "/");
}

TEST(ConfigFolder, XdgConfigHomeElseDotConfig) {
  EXPECT_EQ(ConfigFolder(), Env("XDG_CONFIG_HOME") + "/");
  ScopedEnv unset("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(ConfigFolder(), Env("HOME") + "/.config/");
}

class TempPathTest : public ::testing::Test {
 protected:
  // The name ends with the effective user id: for user 1000 it is quillbox-1000 below TMPDIR.
  std::string own = Env("TMPDIR") + "/quillbox-" + std::to_string(geteuid());
  // Each test starts without this folder, whatever mode, owner or link the last one gave it. If it
  // is a link, remove_all deletes the link and not its target.
  void SetUp() override { fs::remove_all(own); }
};

TEST_F(TempPathTest, PrivateRuntimeFolderIsUsed) {
  ASSERT_EQ(chmod(Env("XDG_RUNTIME_DIR").c_str(), 0700), 0);
  EXPECT_EQ(TempPath(), Env("XDG_RUNTIME_DIR") + "/");
}

TEST_F(TempPathTest, OpenRuntimeFolderFallsBackToOwnPrivateFolder) {
  fs::path open = fs::path(Env("TMPDIR")) / "open-runtime";
  fs::create_directories(open);
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);
  ScopedEnv runtime("XDG_RUNTIME_DIR", open.string());
  EXPECT_EQ(TempPath(), own + "/");
  struct stat st {};
  ASSERT_EQ(stat(own.c_str(), &st), 0);
  // The mask also covers the set-id and sticky bits, so the mode must be exactly 0700.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST_F(TempPathTest, NoRuntimeFolderFallsBackToOwnPrivateFolder) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(TempPath(), own + "/");
  EXPECT_EQ(TempPath(), own + "/") << "an existing private folder is reused";
}

TEST_F(TempPathTest, OwnFolderWithWrongModeIsRefused) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
  // Set with chmod because the umask trims the mode given to mkdir: 0777 under a umask of 022
  // would become 0755.
  ASSERT_EQ(chmod(own.c_str(), 0777), 0);
  EXPECT_EQ(TempPath(), "");
}

TEST_F(TempPathTest, LinkToPrivateFolderIsRefused) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  fs::path elsewhere = fs::path(Env("TMPDIR")) / "elsewhere";
  fs::create_directories(elsewhere);
  // The target has the right mode and owner, which leaves the link itself as the only ground for
  // refusal.
  chmod(elsewhere.c_str(), 0700);
  fs::create_directory_symlink(elsewhere, own);
  EXPECT_EQ(TempPath(), "");
}

TEST_F(TempPathTest, FolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
  // The mode stays 0700, so only the owner differs from an acceptable folder.
  ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
  EXPECT_EQ(TempPath(), "");
}

TEST(FileHelpers, MakeFolderIsOneLevelAndPathFileExists) {
  fs::path base = fs::path(Env("TMPDIR")) / "mk";
  EXPECT_FALSE(PathFileExists(base.string()));
  EXPECT_TRUE(MakeFolder(base.string() + "/"));
  EXPECT_TRUE(MakeFolder(base.string())) << "an existing folder is no error";
  EXPECT_TRUE(PathFileExists(base.string()));
  // The folder "a" is missing, and it is not created on the way to "b".
  EXPECT_FALSE(MakeFolder((base / "a" / "b").string())) << "one level only";
  std::ofstream(base / "file") << "x";
  EXPECT_FALSE(MakeFolder((base / "file").string()));
  EXPECT_TRUE(PathFileExists((base / "file").string()));
}

}  // namespace
