// Message 2126: merges the task file whose path a sender left for Taskdock
// (shared_capture/task_handover).
#pragma once

#include "shared_capture/task_handover/task_handover.h"

class TaskList;

// When a sender's hand-over was waiting, takes it and appends its tasks to the list, notifying
// once (the file stays). kSenderBusy: a sender held the lock, nothing was taken yet.
TakeResult AddTasksFromHandOffFile(TaskList& tasks);
