/*
 * Turns plain text into a page: fills the template, writes it to a file and hands over a task
 * whose URL points to that file. A failed write returns 0 before any task is made.
 */
#include "shared_capture/content_queue/content_queue.h"

#include <string_view>

namespace {

void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
  // The search resumes behind the inserted value, so a value containing the placeholder cannot
  // cause an endless loop.
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

int AddTextTask(const char* text, const TaskHandOver& handOver) {
  std::string page = kTextPageTemplate;
  ReplaceAll(page, "%%%%CHARSET%%%%", SystemWebCharset());
  // Only the template's own placeholder: the text may hold the same letters.
  static constexpr std::string_view kTextPlaceholder = "%%%%TEXT%%%%";
  // Filled in after the charset, so that charset placeholder letters within the text are not
  // replaced.
  page.replace(page.find(kTextPlaceholder), kTextPlaceholder.size(), text != nullptr ? text : "");

  std::string path;
  if (!WriteSavingFile(page.c_str(), path)) return 0;
  TaskRecord task;
  task.URL = "file://" + path;
  SetTaskTarget(task);
  return handOver ? handOver(task) : 0;
}
