// Message 2126: merges the task file whose path a sender left for Taskdock
// (shared_capture/task_handover).
#pragma once

#include "shared_capture/task_handover/task_handover.h"

#include <functional>

class TaskList;

// Puts a hand-over's tasks in the list and wherever they must be before the sender is told;
// true once they are safe there.
using KeepHandedOverTasks = std::function<bool(const HandedOver&)>;

// When a sender's hand-over was waiting, takes it: `keep` (without one: appending to `tasks`,
// notifying once) keeps its tasks, and only then is the sender told (the file stays).
// kSenderBusy: a sender held the lock; kNotKept: `keep` failed. The hand-over waits in both.
TakeResult AddTasksFromHandOffFile(TaskList& tasks, const KeepHandedOverTasks& keep);
