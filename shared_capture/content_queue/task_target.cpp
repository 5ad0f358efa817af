#include "shared_capture/content_queue/content_queue.h"

#include "shared_capture/book_client/book_client.h"
#include "shared_capture/settings/settings.h"

void SetTaskTarget(TaskRecord& task) {
  if (ReadInt(SettingsFile(), "Common", "PromptSelectBook", 1) == 0) {
    BookClient::DefaultTarget(task.BookFileName, task.ParentID);
  } else {
    task.BookFileName.clear();
    task.ParentID = 0;
  }
}

// The system code page is UTF-8 on this platform.
std::string SystemWebCharset() { return "utf-8"; }
