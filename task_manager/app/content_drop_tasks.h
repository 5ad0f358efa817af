// Taskdock's attachment of the shared drop target to its TaskList.
#pragma once

#include "shared_capture/content_queue/content_drop_target.h"

class QWidget;
class TaskList;

// The hand-over of Taskdock: appends to `tasks`, 1 when Append did not answer -1.
TaskHandOver AppendToTaskList(TaskList& tasks);

// One call for Taskdock's drop window: registers a ContentDropTarget that appends to `tasks`.
ContentDropTarget* AttachContentDropTarget(QWidget* window, TaskList& tasks);
