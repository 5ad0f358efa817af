/*
 * Starts a program that is not a child of the caller: a short-lived child opens a new session,
 * forks again and exits, and the grandchild runs the program. A pipe carries the grandchild's
 * error number back, so the caller gets 0 or an errno value.
 */
#include "platform/shell/detached_process.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only async-signal-safe calls from here on: the starter may have other threads.
[[noreturn]] void RunGrandchild(const char* program, char* const* argv, const char* folder,
                                int errorPipe) {
  // Blocked and ignored signals survive execv, so both are reset for the new program.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // If the starter had a standard descriptor closed, open may return 0, 1 or 2, which must stay
    // open.
    if (null > 2) ::close(null);
  }
  int error = 0;
  if (folder && ::chdir(folder) != 0) error = errno;
  if (error == 0) {
    // Nothing of the starter's open files reaches the program.
    ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    ::execv(program, argv);
    error = errno;
  }
  while (::write(errorPipe, &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

}  // namespace

int StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder) {
  // The argument array is built before forking, because allocating memory in the child could
  // deadlock on a lock held by another thread.
  std::vector<std::string> owned;
  owned.reserve(arguments.size() + 1);
  owned.push_back(program);
  owned.insert(owned.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* folder = workingFolder.empty() ? nullptr : workingFolder.c_str();

  int errorPipe[2];
  // A successful execv closes the write end, so the read below gets end of file, 0 bytes, which
  // means success.
  if (::pipe2(errorPipe, O_CLOEXEC) != 0) return errno;
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(errorPipe[0]);
    ::close(errorPipe[1]);
    return error;
  }
  if (child == 0) {
    ::close(errorPipe[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) RunGrandchild(program.c_str(), argv.data(), folder, errorPipe[1]);
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(errorPipe[1]);
  int status = 0;
  // Reaps the short-lived child so that no zombie stays behind.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = ::read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(errorPipe[0]);
  if (n == sizeof error) return error == 0 ? ECHILD : error;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return EAGAIN;  // the second fork failed
  return 0;
}
