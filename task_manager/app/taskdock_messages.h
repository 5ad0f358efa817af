// Taskdock's private messages and commands; its window text and message 2126 belong to the
// hand-over (shared_capture/task_handover).
#pragma once

#include "platform/win_types.h"
#include "shared_capture/task_handover/task_handover.h"

inline constexpr char kDropWindowClass[] = "QuillboxExpress_DropWindow";
inline constexpr char kTaskbarCreatedMessage[] = "TaskbarCreated";

constexpr UINT kMessageTrayCallback = 2025;
constexpr UINT kMessageTaskListChanged = 2125;
constexpr UINT kMessageAddTasksFromFile = kAddTasksFromFileMessage;
constexpr UINT kMessageReloadQuickSave = 2127;

// When a sender holds the hand-over lock, message 2126 is posted again after this many ms.
constexpr int kHandOverRetryMs = 5;

constexpr WPARAM kRunnerTimerId = 1;
constexpr int kRunnerTimerPeriodMs = 1000;

// Commands of the tray menu 1009.
constexpr UINT kCommandOpenMainApplication = 32771;
constexpr UINT kCommandAddBatchTasks = 32772;
constexpr UINT kCommandToggleDropWindow = 32773;
constexpr UINT kCommandAddTask = 32775;
constexpr UINT kCommandStartStopTasks = 32776;
constexpr UINT kCommandSaveTasks = 32778;
constexpr UINT kCommandLoadTasks = 32779;
constexpr UINT kCommandOptions = 32780;
constexpr UINT kCommandEditTasks = 32790;
constexpr UINT kCommandExit = 32796;
constexpr UINT kCommandHelp = 57670;
