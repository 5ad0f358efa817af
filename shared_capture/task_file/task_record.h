// One queued page: what to download and where to save it. Strings are 8-bit system text.
#pragma once

#include <string>

struct TaskRecord {
  std::string Title;
  std::string URL;
  std::string BookFileName;
  std::string SourceURL;
  std::string ProfileName;
  int ParentID = 0;
  friend bool operator==(const TaskRecord&, const TaskRecord&) = default;
};
