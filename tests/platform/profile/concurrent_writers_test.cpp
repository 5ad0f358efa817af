// Two processes writing different keys of one ini file at the same time lose nothing, and a
// reader looking at the file meanwhile always finds a whole, parseable file.
#include "platform/profile/profile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kWritesPerProcess = 1000;

pid_t StartWriter(const std::string& path, char prefix) {
  pid_t pid = fork();
  if (pid == 0) {
    for (int i = 0; i < kWritesPerProcess; ++i) {
      std::string key = prefix + std::to_string(i);
      if (!WritePrivateProfileString("Common", key.c_str(), std::to_string(i).c_str(), path.c_str())) {
        _exit(3);
      }
    }
    _exit(0);
  }
  return pid;
}

// Whole file: every line is the header or a key line of one of the writers, ending in a break.
bool Whole(const std::string& bytes, int* keys) {
  if (bytes.empty()) return true;  // not created yet
  if (bytes.back() != '\n') return false;
  std::istringstream in(bytes);
  std::string line;
  std::getline(in, line);
  if (line != "[Common]") return false;
  *keys = 0;
  while (std::getline(in, line)) {
    if (line.size() < 3 || (line[0] != 'a' && line[0] != 'b') || line.find('=') == std::string::npos) {
      return false;
    }
    ++*keys;
  }
  return true;
}

TEST(ConcurrentWriters, TwoProcessesLoseNoKeyAndReaderSeesWholeFiles) {
  fs::path path = fs::path(std::getenv("TMPDIR")) / "shared.ini";
  pid_t a = StartWriter(path, 'a');
  pid_t b = StartWriter(path, 'b');
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);

  int lastKeys = 0;
  int looks = 0;
  bool done = false;
  int statusA = 0, statusB = 0;
  while (!done) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    int keys = 0;
    ASSERT_TRUE(Whole(s.str(), &keys)) << "torn file seen:\n" << s.str().substr(0, 200);
    ASSERT_GE(keys, lastKeys) << "a key disappeared";
    lastKeys = keys;
    char probe[16];
    GetPrivateProfileString("Common", "a0", "", probe, sizeof probe, path.c_str());
    ++looks;
    done = waitpid(a, &statusA, WNOHANG) == a;
    if (done) {
      ASSERT_EQ(waitpid(b, &statusB, 0), b);
    }
  }
  ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
  ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
  EXPECT_GT(looks, 1);

  for (char prefix : {'a', 'b'}) {
    for (int i = 0; i < kWritesPerProcess; ++i) {
      std::string key = prefix + std::to_string(i);
      ASSERT_EQ(static_cast<int>(GetPrivateProfileInt("Common", key.c_str(), -1, path.c_str())), i)
          << key;
    }
  }
}

}  // namespace
