// Loads the real chm/Twinfile.DLL from the build's program folder the way its callers do, and
// gives tests fixture folders and a sink that records every call.
#pragma once

#include "file_comparison/twinfile.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace twinfile_test {

class TwinfileLibrary final {
 public:
  TwinfileLibrary() {
    const std::string path = std::string(QBX_PROGRAM_DIR) + "/chm/Twinfile.DLL";
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    twinfile = reinterpret_cast<TwinfileFunction>(::dlsym(handle_, "Twinfile"));
    compare_path = reinterpret_cast<ComparePathFunction>(::dlsym(handle_, "ComparePath"));
  }
  ~TwinfileLibrary() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  TwinfileLibrary(const TwinfileLibrary&) = delete;
  TwinfileLibrary& operator=(const TwinfileLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr && twinfile != nullptr && compare_path != nullptr; }

  TwinfileFunction twinfile = nullptr;
  ComparePathFunction compare_path = nullptr;

 private:
  void* handle_ = nullptr;
};

// A fresh folder under the sandbox's TMPDIR, removed afterwards.
class FixtureFolder final {
 public:
  FixtureFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/twinfile.XXXXXX";
    root_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~FixtureFolder() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  FixtureFolder(const FixtureFolder&) = delete;
  FixtureFolder& operator=(const FixtureFolder&) = delete;

  // The folder's path without a trailing slash.
  const std::string& root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

  std::string Write(const std::string& relative, const std::string& content) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string MakeFolder(const std::string& relative) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(path);
    return path;
  }

 private:
  std::string root_;
};

struct SinkCall {
  enum Kind { kInclude, kSameFile, kProgress } kind;
  std::string first;   // IncludePath's path, SameFile's first path
  std::string second;  // SameFile's second path
  int percentage = 0;
  std::thread::id thread = std::this_thread::get_id();  // the thread that made the call
};

// A sink that logs every call; its answers can be changed per test.
class RecordingSink final {
 public:
  RecordingSink() { object_.owner = this; }
  RecordingSink(const RecordingSink&) = delete;
  RecordingSink& operator=(const RecordingSink&) = delete;

  ComparePathSink* sink() { return &object_.sink; }

  // Answer of IncludePath for a path: the result, and what to leave in the flag.
  std::function<int(const std::string& path, int* include)> include =
      [](const std::string&, int*) { return 0; };
  std::function<int(const std::string&, const std::string&)> same_file =
      [](const std::string&, const std::string&) { return 0; };

  std::vector<SinkCall> calls;
  // The flag value each IncludePath call found on entry.
  std::vector<int> include_flags_on_entry;

  std::vector<int> Progress() const {
    std::vector<int> values;
    for (const SinkCall& call : calls)
      if (call.kind == SinkCall::kProgress) values.push_back(call.percentage);
    return values;
  }
  std::vector<std::pair<std::string, std::string>> Pairs() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const SinkCall& call : calls)
      if (call.kind == SinkCall::kSameFile) pairs.emplace_back(call.first, call.second);
    return pairs;
  }
  std::vector<std::string> IncludeQuestions() const {
    std::vector<std::string> paths;
    for (const SinkCall& call : calls)
      if (call.kind == SinkCall::kInclude) paths.push_back(call.first);
    return paths;
  }

 private:
  struct Object {
    ComparePathSink sink;
    RecordingSink* owner;
  };
  static RecordingSink& Of(ComparePathSink* self) { return *reinterpret_cast<Object*>(self)->owner; }

  static int IncludePath(ComparePathSink* self, const char* path, int* include) {
    RecordingSink& me = Of(self);
    me.include_flags_on_entry.push_back(*include);
    me.calls.push_back({SinkCall::kInclude, path, {}, 0});
    return me.include(path, include);
  }
  static int SameFile(ComparePathSink* self, const char* first, const char* second) {
    RecordingSink& me = Of(self);
    me.calls.push_back({SinkCall::kSameFile, first, second, 0});
    return me.same_file(first, second);
  }
  static int ReportProgress(ComparePathSink* self, int percentage) {
    Of(self).calls.push_back({SinkCall::kProgress, {}, {}, percentage});
    return 0;
  }

  static constexpr ComparePathSinkTable kTable{&IncludePath, &SameFile, &ReportProgress};
  Object object_{{&kTable}, nullptr};
};

}  // namespace twinfile_test
