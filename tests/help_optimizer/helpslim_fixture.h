// Loading Helpslim from a program folder (the build's, or a copy without some of the libraries
// it loads), recording its progress texts, and making small project folders.
#pragma once

#include "help_optimizer/helpslim.h"
#include "tests/support/program_folder.h"

#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace helpslim_test {

namespace fs = std::filesystem;

// The progress callback is a plain function pointer with no context argument, so the texts need a
// global place. A static inside an inline function is one object for the whole program, shared by
// all HelpslimLibrary instances.
inline std::vector<std::string>& ProgressTexts() {
  static std::vector<std::string> texts;
  return texts;
}
// Copies the text into a std::string, so the caller's buffer may change afterwards; the pointer
// must not be null.
inline void RecordProgress(const char* text) { ProgressTexts().push_back(text); }

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A fresh folder in the sandbox's temporary folder.
inline fs::path FreshFolder(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  // current_test_info() is null outside a running test, so this must be called from within one.
  std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : test) {
    // Names of parameterised tests hold a slash, as in "Case/0", which would otherwise add a
    // folder level.
    if (c == '/') c = '_';
  }
  const fs::path folder = fs::path(tmp != nullptr ? tmp : "/tmp") /
                          (name + "-" + std::to_string(::getpid()) + "-" + test);
  // The same name used twice in one test gives the same path, so the second call deletes what the
  // first folder held.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

enum class Libraries { All, WithoutTagsift, WithoutTwinfile };

class HelpslimLibrary final {
 public:
  // Failures here are reported with EXPECT because a constructor cannot use the ASSERT macros,
  // which return. The function pointers then stay null, and the two run methods answer an empty
  // list instead of calling through them.
  explicit HelpslimLibrary(Libraries libraries = Libraries::All) {
    const fs::path built = QBX_PROGRAM_DIR;
    fs::path folder = built;
    if (libraries != Libraries::All) {
      // A program folder of its own, so that dladdr places Helpslim there.
      folder = FreshFolder(libraries == Libraries::WithoutTagsift ? "no-tagsift" : "no-twinfile");
      // copy_file throws if the target already exists, so this relies on FreshFolder having
      // emptied the folder.
      fs::copy_file(built / "Helpslim.dll", folder / "Helpslim.dll");
      qbx::test_support::InstallPlatformLibrary(folder);
      if (libraries != Libraries::WithoutTagsift) {
        fs::copy_file(built / "Tagsift.DLL", folder / "Tagsift.DLL");
      }
      if (libraries != Libraries::WithoutTwinfile) {
        // The copy keeps the chm subfolder of the built program folder; copy_file does not create
        // parent folders itself.
        fs::create_directories(folder / "chm");
        fs::copy_file(built / "chm" / "Twinfile.DLL", folder / "chm" / "Twinfile.DLL");
      }
    }
    handle_ = dlopen((folder / "Helpslim.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle_, nullptr) << dlerror();
    if (handle_ == nullptr) return;
    optimizeSize_ = reinterpret_cast<OptimizeSizeFunction>(dlsym(handle_, "OptimizeSize"));
    keepLink_ = reinterpret_cast<KeepLinkFunction>(dlsym(handle_, "KeepLink"));
    EXPECT_NE(optimizeSize_, nullptr);
    EXPECT_NE(keepLink_, nullptr);
  }
  ~HelpslimLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  HelpslimLibrary(const HelpslimLibrary&) = delete;
  HelpslimLibrary& operator=(const HelpslimLibrary&) = delete;

  // Runs OptimizeSize and answers the progress texts it reported.
  std::vector<std::string> OptimizeSize(const std::string& folder, bool withProgress = true) {
    // Clearing first keeps texts of an earlier run, even one made through another instance, out of
    // this result.
    ProgressTexts().clear();
    if (optimizeSize_ == nullptr) return {};
    EXPECT_EQ(optimizeSize_(folder.c_str(), withProgress ? &RecordProgress : nullptr), 0);
    // Returned by value, so the caller's list survives the next run's clear. Without progress, the
    // callback is null and the list stays empty.
    return ProgressTexts();
  }
  // Works like OptimizeSize above: the shared list is cleared, a result of 0 is expected, and a
  // copy of the recorded texts is returned.
  std::vector<std::string> KeepLink(const std::string& root, const std::string& list,
                                    bool withProgress = true) {
    ProgressTexts().clear();
    if (keepLink_ == nullptr) return {};
    EXPECT_EQ(keepLink_(root.c_str(), list.c_str(), withProgress ? &RecordProgress : nullptr), 0);
    return ProgressTexts();
  }

 private:
  void* handle_ = nullptr;
  OptimizeSizeFunction optimizeSize_ = nullptr;
  KeepLinkFunction keepLink_ = nullptr;
};

}  // namespace helpslim_test
