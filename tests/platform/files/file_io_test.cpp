/*
 * Tests writing and file locking with real child processes: a child does its part and reports
 * through its exit status, which the parent collects and checks. Children leave with _exit, so
 * they do not run the exit handlers inherited from the test program. Tests that need a file take
 * its path from FreshPath, which first unlinks what an earlier run left there.
 */
#include "platform/files/file_io.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string FreshPath(const char* name) {
  const std::string path = qbx::test_support::ScratchPath("files", name).string();
  ::unlink(path.c_str());
  return path;
}

// Whether another process can take the lock on `path` right now.
bool OtherProcessCanLock(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The child opens the file itself because a flock lock belongs to the open file description:
    // an inherited descriptor would share the parent's lock instead of competing with it. LOCK_NB
    // turns a held lock into an immediate failure, and the child's exit drops any lock it took.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(WriteAll, WritesMoreThanAPipeTakesAtOnce) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // This is 1 MiB, more than the 64 KiB a Linux pipe holds by default, so the write can finish
  // only while the child drains the other end.
  const std::string bytes(1 << 20, 'x');
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(ends[1]);
    std::size_t total = 0;
    char buffer[4096];
    // A read returns 0 only when every write end is closed. That is why the child closes its own
    // copy first and the parent closes the other after writing.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) total += static_cast<std::size_t>(n);
    ::_exit(total == (1u << 20) ? 0 : 1);
  }
  ::close(ends[0]);
  EXPECT_TRUE(qbx::files::WriteAll(ends[1], bytes));
  ::close(ends[1]);
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader did not get every byte";
}

TEST(WriteAll, ClosedDescriptorFails) {
  EXPECT_FALSE(qbx::files::WriteAll(-1, "abc"));
  EXPECT_TRUE(qbx::files::WriteAll(-1, ""));  // nothing to write
}

TEST(ExclusiveLock, HeldAgainstOtherProcessesUntilDestroyed) {
  const std::string path = FreshPath("exclusive.lock");
  {
    qbx::files::ExclusiveLock lock(path);
    ASSERT_TRUE(lock.Held());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the lock file is private to the user";
    EXPECT_FALSE(OtherProcessCanLock(path));
  }
  EXPECT_TRUE(OtherProcessCanLock(path));
}

TEST(ExclusiveLock, ReadOnlyLockFileStillLocks) {
  const std::string path = FreshPath("readonly.lock");
  { std::ofstream(path) << ""; }
  ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
  // Root is not bound by the mode bits, so for root the file stays writable and the case cannot be
  // set up.
  if (::access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes read-only files";
  qbx::files::ExclusiveLock lock(path);
  EXPECT_TRUE(lock.Held());
  EXPECT_FALSE(OtherProcessCanLock(path));
}

TEST(ExclusiveLock, NoFileNoLock) {
  EXPECT_FALSE(qbx::files::ExclusiveLock(FreshPath("missing-folder") + "/x.lock").Held());
  EXPECT_FALSE(qbx::files::ExclusiveLock("").Held());
}

TEST(AppendLocked, LinesOfSeveralProcessesStayWhole) {
  const std::string path = FreshPath("append.log");
  constexpr int kProcesses = 4;
  constexpr int kLines = 200;
  for (int p = 0; p < kProcesses; ++p) {
    if (::fork() == 0) {
      const std::string line = std::string(3000, static_cast<char>('a' + p)) + "\n";
      bool ok = true;
      // With ok on the right, the append still runs after an earlier failure, and the failure is
      // remembered.
      for (int i = 0; i < kLines; ++i) ok = qbx::files::AppendLocked(path, line) && ok;
      ::_exit(ok ? 0 : 1);
    }
  }
  // Whichever child ends first is taken; all four must be done before the file is read.
  for (int p = 0; p < kProcesses; ++p) {
    int status = 0;
    ::wait(&status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream lines(qbx::test_support::ReadFileBytes(path));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    ASSERT_EQ(line.size(), 3000u) << "line " << count;
    // Each child repeats one letter of its own, so a second letter in a line means two writers
    // were mixed.
    ASSERT_EQ(line.find_first_not_of(line[0]), std::string::npos) << "line " << count << " mixed";
  }
  EXPECT_EQ(count, kProcesses * kLines);
  EXPECT_FALSE(qbx::files::AppendLocked(FreshPath("missing-folder") + "/x.log", "line\n"));
}

}  // namespace
