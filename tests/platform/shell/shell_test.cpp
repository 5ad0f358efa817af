/*
 * Checks how a command line is split into arguments and how ShellExecute starts programs, passes
 * documents on and reports failures. The launch tests use real processes: small shell scripts
 * append lines to a file, and WaitForLines polls that file because the started program runs on its
 * own. The fixture puts a recording xdg-open at the front of PATH and restores PATH after each
 * test. Code turns the returned handle into a number, where a value above 32 means success.
 */
#include "platform/shell/command_line.h"
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

#include <QTemporaryDir>

namespace {

// The handle carries a number and points to nothing. It goes through intptr_t because a 64-bit
// pointer cannot be cast straight to int.
int Code(HINSTANCE result) { return static_cast<int>(reinterpret_cast<std::intptr_t>(result)); }

std::vector<std::string> WaitForLines(const std::string& path, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  for (;;) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // After 15 seconds the lines found so far are returned, so the caller's comparison fails and
    // shows them instead of hanging.
    if (lines.size() >= count || std::chrono::steady_clock::now() > deadline) return lines;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void WriteScript(const std::string& path, const std::string& body) {
  // The stream closes at the end of this statement, so the script is complete before it is made
  // executable.
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0755);
}

TEST(CommandLineTest, SplitsAsTheSystemDoes) {
  struct Case {
    const char* name;
    const char* line;
    std::vector<std::string> arguments;
  };
  // Backslashes matter just before a quote, where each pair gives one. Two leave the quote to
  // close the group, so "a\\" becomes a\, while three give one backslash and a literal quote. A
  // doubled quote inside a group gives one quote and the group goes on.
  const Case cases[] = {
      {"blanks", "  one two\tthree ", {"one", "two", "three"}},
      {"quoted blank", R"(a "b c" d)", {"a", "b c", "d"}},
      {"quote inside a word", R"(ab"c d"e)", {"abc de"}},
      {"empty quoted", R"(a "" b)", {"a", "", "b"}},
      {"escaped quote", R"(a\"b)", {"a\"b"}},
      {"even backslashes before quote", R"("a\\" b)", {"a\\", "b"}},
      {"odd backslashes before quote", R"("a\\\"b")", {"a\\\"b"}},
      {"backslashes elsewhere stay", R"(C:\dir\file x\\y)", {"C:\\dir\\file", "x\\\\y"}},
      {"doubled quote inside a group", R"("say ""hi""")", {"say \"hi\""}},
      {"address with query", R"("http://host/a b?x=1&y=2")", {"http://host/a b?x=1&y=2"}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
  }
}

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    bin_ = Path("bin");
    ::mkdir(bin_.c_str(), 0755);
    // A stand-in for the desktop's opener that records what it was given.
    WriteScript(bin_ + "/xdg-open", "echo \"$1\" >> '" + Path("opened") + "'\n");
    // PATH is copied before it changes. The old folders stay behind the new one, since the scripts
    // still need tools such as readlink.
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin_ + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", savedPath_.c_str(), 1); }
  std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }

  QTemporaryDir folder_;
  std::string bin_;
  std::string savedPath_;
};

TEST_F(ShellExecuteTest, ProgramRunsDetachedWithItsArgumentsFolderAndQuietStreams) {
  const std::string report = Path("report");
  const std::string program = Path("Fetchling.exe");
  // "done" is written last, so five lines mean the script has finished. $$ stays the script's own
  // process id inside $(...), so readlink looks at the script's output stream and not at the pipe
  // of the substitution.
  WriteScript(program,
              "for a in \"$@\"; do echo \"arg:$a\" >> '" + report + "'; done\n"
              "echo \"cwd:$(pwd)\" >> '" + report + "'\n"
              "echo \"out:$(readlink /proc/$$/fd/1)\" >> '" + report + "'\n"
              "echo done >> '" + report + "'\n");
  const std::string work = Path("work");
  ::mkdir(work.c_str(), 0755);
  EXPECT_GT(Code(ShellExecute(nullptr, "open", program.c_str(), R"(one "two words")",
                              work.c_str(), SW_SHOW)),
            32);
  const std::vector<std::string> lines = WaitForLines(report, 5);
  EXPECT_EQ(lines, (std::vector<std::string>{"arg:one", "arg:two words", "cwd:" + work,
                                             "out:/dev/null", "done"}));
  // The started program is no child of ours, so it can never be our zombie.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  // ECHILD means there is no child at all. For a child still running waitpid would have returned
  // 0.
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ShellExecuteTest, ProgramNamedRelativeToTheDirectoryIsFound) {
  const std::string report = Path("report");
  WriteScript(Path("tool"), "echo ran >> '" + report + "'\n");
  // The bare name is not in PATH, so it can be found just through the directory argument. The
  // temporary holding the folder's bytes lives until the call returns.
  EXPECT_GT(Code(ShellExecute(nullptr, nullptr, "tool", nullptr, folder_.path().toUtf8().data(),
                              SW_SHOWNORMAL)),
            32);
  EXPECT_EQ(WaitForLines(report, 1), std::vector<std::string>{"ran"});
}

TEST_F(ShellExecuteTest, DocumentsFoldersAndAddressesGoToTheDesktopOpener) {
  const std::string document = Path("manual.chm");
  // The file is created without execute permission, which makes it a document to open and not a
  // program to run.
  std::ofstream(document) << "not a program";
  // The & must reach the opener as part of one argument. A shell would end the command there.
  const std::string address = "http://example.invalid/page?a=1&b=2";
  EXPECT_GT(Code(ShellExecute(nullptr, "open", document.c_str(), nullptr, nullptr, SW_SHOW)), 32);
  EXPECT_GT(Code(ShellExecute(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOW)), 32);
  EXPECT_GT(Code(ShellExecute(nullptr, "open", bin_.c_str(), nullptr, nullptr, SW_SHOW)), 32);
  EXPECT_EQ(WaitForLines(Path("opened"), 3), (std::vector<std::string>{document, address, bin_}));
}

TEST_F(ShellExecuteTest, FailuresGiveTheSystemsNumbers) {
  const std::string broken = Path("broken.exe");
  // The literal is split because E is a hex digit and would be read as part of \x7f. With its
  // execute bit set the file passes for a program until the system refuses to run it.
  std::ofstream(broken) << "\x7f" "ELF but not really";
  ::chmod(broken.c_str(), 0755);
  const std::string missing = Path("Taskdock.exe");
  const std::string inMissingFolder = Path("nowhere/Taskdock.exe");
  struct Case {
    const char* name;
    const char* verb;
    const char* file;
    const char* directory;
    int code;
  };
  // Two rows fix the order of the checks. An unknown verb wins over a missing file, and a missing
  // working folder wins over a program that cannot run.
  const Case cases[] = {
      {"missing program", "open", missing.c_str(), nullptr, SE_ERR_FNF},
      {"missing folder", "open", inMissingFolder.c_str(), nullptr, SE_ERR_PNF},
      {"no file", "open", "", nullptr, SE_ERR_FNF},
      {"unknown verb", "print", missing.c_str(), nullptr, SE_ERR_NOASSOC},
      {"working folder missing", "open", broken.c_str(), inMissingFolder.c_str(), SE_ERR_PNF},
      {"executable that cannot run", "open", broken.c_str(), nullptr, SE_ERR_BAD_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Code(ShellExecute(nullptr, c.verb, c.file, nullptr, c.directory, SW_SHOW)), c.code);
  }
}

// PATH is replaced by a single folder that was never created, so no xdg-open can be found, not
// even one installed on the machine.
TEST_F(ShellExecuteTest, WithoutAnOpenerDocumentsHaveNoAssociation) {
  ::setenv("PATH", Path("empty").c_str(), 1);
  const std::string document = Path("page.html");
  std::ofstream(document) << "<p>";
  EXPECT_EQ(Code(ShellExecute(nullptr, "open", document.c_str(), nullptr, nullptr, SW_SHOW)),
            SE_ERR_NOASSOC);
}

}  // namespace
