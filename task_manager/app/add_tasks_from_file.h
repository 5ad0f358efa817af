// Message 2126: merges the task file whose path a sender left for Taskdock
// (shared_capture/task_handover).
#pragma once

class TaskList;

// When a sender's path was waiting, takes it and appends the file's tasks to the list (the file
// stays). Returns true when a path was taken.
bool AddTasksFromHandOffFile(TaskList& tasks);
