// Task files of 10,000 tasks: loading, saving, and single settings reads from a large file.
#include "platform/profile/profile.h"
#include "task_manager/task_list/task_list.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kTasks = 10000;

// Made once, on the first call, and shared by the benchmarks in this process. mkdtemp fills in the
// XXXXXX in place, which is why the pattern is a writable string; if it fails, /tmp is used.
const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "qbx-task-file-bench.XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return fs::path(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

TaskList::Poster NoPosting() {
  return [](HWND, UINT, WPARAM, LPARAM) { return TRUE; };
}

void Fill(TaskList& list) {
  for (int i = 0; i < kTasks; ++i) {
    TaskRecord task;
    task.URL = "http://example.org/articles/" + std::to_string(i) + "?session=abcdef&page=2";
    task.Title = "Article number " + std::to_string(i);
    task.BookFileName = "/home/someone/Documents/My Books/Collected pages.qbk";
    task.SourceURL = "http://example.org/index.html";
    task.ProfileName = "Default";
    // Spreads the tasks evenly over parents 0 to 49, 200 each; task 123 goes under 23.
    task.ParentID = i % 50;
    list.Append(task);
  }
}

// Written on the first call and reused by both load benchmarks, which call it before their loops
// so that building the file is not timed.
std::string TaskFile() {
  static const std::string file = [] {
    std::string path = (Folder() / "tasks.qtl").string();
    TaskList list((Folder() / "settings.ini").string(), NoPosting());
    Fill(list);
    list.Save(path);
    return path;
  }();
  return file;
}

void LoadTaskFile(benchmark::State& state) {
  std::string file = TaskFile();
  TaskList list((Folder() / "settings.ini").string(), NoPosting());
  for (auto _ : state) {
    // Emptying the list is inside the timed region here, unlike in LoadChangedTaskFile, which
    // pauses the timer for it.
    list.RemoveAll();
    list.Load(file);
    benchmark::DoNotOptimize(list.Count());
  }
  state.counters["tasks"] = list.Count();
}
BENCHMARK(LoadTaskFile)->Unit(benchmark::kMillisecond);

// The same, but the file changes before every load, so it is read and parsed every time.
void LoadChangedTaskFile(benchmark::State& state) {
  std::string file = TaskFile();
  TaskList list((Folder() / "settings.ini").string(), NoPosting());
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The rising number makes the content differ each round, while a section of its own leaves the
    // tasks alone.
    WritePrivateProfileString("Unrelated", "Round", std::to_string(++round).c_str(), file.c_str());
    list.RemoveAll();
    state.ResumeTiming();
    list.Load(file);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(LoadChangedTaskFile)->Unit(benchmark::kMillisecond);

void SaveTaskFile(benchmark::State& state) {
  TaskList list((Folder() / "settings.ini").string(), NoPosting());
  // Filled once outside the loop; each iteration then saves the same tasks to the same path.
  Fill(list);
  std::string file = (Folder() / "saved.qtl").string();
  for (auto _ : state) {
    list.Save(file);
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(SaveTaskFile)->Unit(benchmark::kMillisecond);

void SettingsReadWith10000Keys(benchmark::State& state) {
  std::string file = (Folder() / "big-settings.ini").string();
  std::vector<PrivateProfileWrite> writes;
  // All keys go into one section with a single call, before timing starts.
  for (int i = 0; i < 10000; ++i) writes.push_back({"Common", "Key" + std::to_string(i), std::to_string(i)});
  WritePrivateProfileStrings(writes, file.c_str());
  char buffer[1024];
  int i = 0;
  for (auto _ : state) {
    // Walks through the keys in turn and wraps around, so reads fall on early and late keys alike:
    // iteration 10000 asks for Key0 again. Building the key string is part of the time.
    std::string key = "Key" + std::to_string(i++ % 10000);
    benchmark::DoNotOptimize(
        GetPrivateProfileString("Common", key.c_str(), "", buffer, sizeof buffer, file.c_str()));
  }
}
BENCHMARK(SettingsReadWith10000Keys)->Unit(benchmark::kMicrosecond);

// One write into that file: lock, atomic replacement, sync.
void SettingsWriteWith10000Keys(benchmark::State& state) {
  // The 10,000 keys come from SettingsReadWith10000Keys, which has to run earlier in the same
  // process; the registration order below sees to that.
  std::string file = (Folder() / "big-settings.ini").string();
  int i = 0;
  for (auto _ : state) {
    // Alternates between 0 and 1 so that each write changes the stored value.
    WritePrivateProfileString("Common", "Running", (i++ % 2) != 0 ? "1" : "0", file.c_str());
  }
}
BENCHMARK(SettingsWriteWith10000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
