// Content dropped on a band's window becomes tasks in Taskdock: links, text and HTML are queued
// by the shared content queue, and each finished task goes to add to task list (the hand-off
// file, the registry value and message 2126). The taskbar band attaches this to its window.
#pragma once

#include "shared_capture/content_queue/content_drop_target.h"

class QWidget;

// The toolbar library's last step of the queue: hands the task to AddToTaskList. Its result is not
// looked at; the hand-over answers 1.
TaskHandOver HandOverToTaskList();

// Registers a drop target on `window` (owned by it) whose tasks go to Taskdock.
ContentDropTarget* AttachDroppedContentToTaskList(QWidget* window);
