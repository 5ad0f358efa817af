#include "task_manager/app/failed_tasks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One line per failure, whatever the address or cause hold: a line break or a tab in them cannot
// start a forged entry or shift the columns.
TEST(FailedTasks, EachFailureIsOneLineOfTheLogAndOneNotification) {
  const fs::path log = fs::path(testing::TempDir()) / "failed_tasks_test.log";
  // The file name is the same on every run, so lines left from an earlier one could upset the
  // count of three.
  fs::remove(log);
  std::vector<std::string> shown;
  FailedTasks failed(log.string(), [&](const std::string& title, const std::string& text) {
    shown.push_back(title + "|" + text);
  });
  TaskRecord task;
  task.URL = "http://a.test/x\n2030-01-01 00:00:00\tforged\tentry";
  failed.TaskFailed(task, "the book is damaged");
  failed.TaskFailed(TaskRecord{}, "the task has no address to fetch");
  failed.QueueHeld("");  // moving again: nothing to tell
  failed.QueueHeld("cannot write the fetch request: No space left on device");

  const std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), 3u);
  // The line break and both tabs of the address have become spaces, which leaves tabs only between
  // columns.
  EXPECT_NE(lines[0].find("\thttp://a.test/x 2030-01-01 00:00:00 forged entry\tthe book is damaged"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("\t(no address)\tthe task has no address to fetch"), std::string::npos);
  EXPECT_NE(lines[2].find("\t(tasks waiting)\tcannot write"), std::string::npos);
  EXPECT_EQ(failed.Count(), 2) << "a waiting queue is no failed task";
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1], "Quillbox Express: a task failed|(no address)\nthe task has no address to "
                      "fetch\nFailed tasks are listed in " + log.string());
}

}  // namespace
