// Two processes writing values of one key at the same time lose nothing, and a reader looking at
// the hive meanwhile always finds a whole file and every value it saw before.
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Both writers store under this one key, so all 1000 writes compete for the same hive file.
constexpr char kKey[] = "Software\\Tarnwick\\Quillbox Express";
constexpr int kWritesPerProcess = 500;

// Writer 'd' stores REG_DWORD values d0..d499 = i; writer 's' REG_SZ values s0..s499 = "text i".
pid_t StartWriter(char prefix) {
  // The child gets 0 here and goes on into the loop. The parent returns at once with the child's
  // id, or with -1 if fork failed, which the test catches by asserting ids above 0.
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (int i = 0; i < kWritesPerProcess; ++i) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
      _exit(3);
    const std::string name = prefix + std::to_string(i);
    LONG result;
    if (prefix == 'd') {
      const DWORD value = static_cast<DWORD>(i);
      result = RegSetValueEx(key, name.c_str(), 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&value), sizeof value);
    } else {
      const std::string text = "text " + std::to_string(i);
      // The size counts the closing zero: "text 7" is stored as 7 bytes.
      result = RegSetValueEx(key, name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1));
    }
    RegCloseKey(key);
    // Exit code 3 means the key could not be created and 4 that the value could not be set. The
    // test prints the status, so the two can be told apart.
    if (result != ERROR_SUCCESS) _exit(4);
  }
  // Leaving through _exit keeps the child from returning into the test body and from running the
  // exit handlers and flushing the stream buffers it inherited.
  _exit(0);
}

// The value's type and bytes, or nothing.
bool Read(const std::string& name, DWORD* type, std::string* bytes) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // The longest value, "text 499" with its zero, takes 9 bytes. A value above 64 bytes would count
  // as not read.
  BYTE data[64];
  DWORD size = sizeof data;
  const LONG result = RegQueryValueEx(key, name.c_str(), nullptr, type, data, &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return false;
  bytes->assign(reinterpret_cast<const char*>(data), size);
  return true;
}

TEST(ConcurrentRegistryWriters, TwoProcessesLoseNoValueAndReadersSeeWholeHives) {
  // Values left by an earlier run would satisfy the reads below before the writers had stored
  // anything.
  std::filesystem::remove(RegHiveFile(HKEY_CURRENT_USER));
  const pid_t writers[2] = {StartWriter('d'), StartWriter('s')};
  ASSERT_GT(writers[0], 0);
  ASSERT_GT(writers[1], 0);

  // While they write: no unreadable line ever, and the highest value seen of each writer stays.
  int seen[2] = {-1, -1};
  int running = 2;
  int statuses[2] = {0, 0};
  pid_t waiting[2] = {writers[0], writers[1]};
  while (running > 0) {
    for (int w = 0; w < 2; ++w) {
      if (waiting[w] > 0 && waitpid(waiting[w], &statuses[w], WNOHANG) == waiting[w]) {
        // A collected process must not be waited for again, so its slot is cleared. The rest of
        // the pass still runs after the last writer ends.
        waiting[w] = 0;
        --running;
      }
    }
    const RegHiveCheck check = RegCheckHive(HKEY_CURRENT_USER);
    ASSERT_EQ(check.unreadableLines, 0u) << "a torn hive was seen";
    for (int w = 0; w < 2; ++w) {
      if (seen[w] < 0) continue;
      DWORD type = 0;
      std::string bytes;
      ASSERT_TRUE(Read(std::string(1, w == 0 ? 'd' : 's') + std::to_string(seen[w]), &type, &bytes))
          << "a value seen before disappeared";
    }
    for (int w = 0; w < 2; ++w) {
      DWORD type = 0;
      std::string bytes;
      // Each writer stores its numbers in rising order, so the search stops at the first gap: with
      // 4 seen it tries 5, then 6, up to 499.
      while (seen[w] + 1 < kWritesPerProcess &&
             Read(std::string(1, w == 0 ? 'd' : 's') + std::to_string(seen[w] + 1), &type, &bytes))
        ++seen[w];
    }
  }
  for (int status : statuses) ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  for (int i = 0; i < kWritesPerProcess; ++i) {
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(Read("d" + std::to_string(i), &type, &bytes)) << "d" << i;
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    DWORD value = 0;
    ASSERT_EQ(bytes.size(), sizeof value);
    std::memcpy(&value, bytes.data(), sizeof value);
    EXPECT_EQ(value, static_cast<DWORD>(i));
    ASSERT_TRUE(Read("s" + std::to_string(i), &type, &bytes)) << "s" << i;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The zero is added by count because a literal would end before it.
    EXPECT_EQ(bytes, "text " + std::to_string(i) + std::string(1, '\0'));
  }
}

}  // namespace
