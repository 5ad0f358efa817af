/*
 * Ties content dropped on a window to the task list, with AddToTaskList as the final step.
 */
#include "browser_toolbar/save_commands/dropped_content.h"

#include "browser_toolbar/save_commands/save_commands.h"

TaskHandOver HandOverToTaskList() {
  return [](const TaskRecord& task) {
    AddToTaskList(task);
    return 1;
  };
}

ContentDropTarget* AttachDroppedContentToTaskList(QWidget* window) {
  return new ContentDropTarget(window, HandOverToTaskList());
}
