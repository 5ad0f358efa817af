/*
 * Writes a fetch's outcome at most once and can end the process together with its helper
 * processes. Normal completion and the watchdog thread may both report; the atomic written_ lets
 * the first one through. The mutex, stopping_ and wake_ let the destructor call the watchdog off.
 */
#include "page_fetcher/fetch_end.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The parent of a process, from /proc/<pid>/stat ("pid (name) state ppid ..."); 0 if unknown.
pid_t ParentOf(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  char buffer[512] = {};
  const size_t got = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  buffer[got] = 0;
  // The name may hold blanks and parentheses: the fields go on after the last ')'.
  const char* close = nullptr;
  for (const char* c = buffer; *c; ++c) {
    if (*c == ')') close = c;
  }
  int parent = 0;
  char state = 0;
  if (!close || std::sscanf(close + 1, " %c %d", &state, &parent) != 2) return 0;
  return static_cast<pid_t>(parent);
}

// Every process below this one: the engine's helpers and theirs.
std::vector<pid_t> Descendants() {
  std::vector<pid_t> found{getpid()};
  bool grew = true;
  std::vector<std::pair<pid_t, pid_t>> all;  // pid, parent
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      // atoi gives 0 for names that do not start with a number, such as "self", which leaves the
      // process entries.
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid > 0) all.emplace_back(pid, ParentOf(pid));
    }
    closedir(proc);
  }
  // A child may be listed before its parent, so passes repeat until one adds nothing. With own pid
  // 10 and the pairs (30, 20), (20, 10), the first pass finds 20 and the second 30.
  while (grew) {
    grew = false;
    for (const auto& [pid, parent] : all) {
      bool known = false, below = false;
      for (pid_t f : found) {
        known = known || f == pid;
        below = below || f == parent;
      }
      if (below && !known) {
        found.push_back(pid);
        grew = true;
      }
    }
  }
  // The first entry is this process, which must not be killed along with its helpers.
  found.erase(found.begin());
  return found;
}

}  // namespace

FetchEnd::FetchEnd(std::string requestFile) : requestFile_(std::move(requestFile)) {}

FetchEnd::~FetchEnd() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The thread uses this object's members, so it must finish before they are destroyed.
  if (watchdog_.joinable()) watchdog_.join();
}

void FetchEnd::Write(const FetchOutcome& outcome) {
  bool expected = false;
  if (!written_.compare_exchange_strong(expected, true)) return;
  WriteFetchFinished(requestFile_, outcome);
}

void FetchEnd::EndNow(const FetchOutcome& outcome) {
  // The outcome goes out first, because _exit runs no destructors and nothing after it.
  Write(outcome);
  for (pid_t helper : Descendants()) kill(helper, SIGKILL);
  _exit(0);
}

void FetchEnd::ArmWatchdog(int limitMs, FetchOutcome outcome) {
  if (watchdog_.joinable()) return;
  watchdog_ = std::thread([this, limitMs, outcome = std::move(outcome)] {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns the predicate's value: true means the destructor called, false that the time ran
    // out. The predicate also covers a stop set before the wait began.
    if (wake_.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return stopping_; }))
      return;
    lock.unlock();
    EndNow(outcome);
  });
}
