// A TaskRecord from its six fields in one call, for tables of tasks.
#pragma once

#include "shared_capture/task_file/task_record.h"

#include <string>
#include <utility>

namespace qbx::test_support {

inline TaskRecord MakeTask(std::string url, std::string title, std::string book,
                           std::string source, std::string profile, int parent) {
  TaskRecord task;
  task.URL = std::move(url);
  task.Title = std::move(title);
  task.BookFileName = std::move(book);
  task.SourceURL = std::move(source);
  task.ProfileName = std::move(profile);
  task.ParentID = parent;
  return task;
}

}  // namespace qbx::test_support
