// The hand-over of tasks to Taskdock, for every sender (Linkpost, the toolbar) and for Taskdock
// itself: the sender writes a task file "addlink.qtl" in the private temporary folder, stores its
// path in the registry value "AddTasksFromFile" under HKEY_CURRENT_USER
// "Software\Tarnwick\Quillbox Express" and posts message 2126 to the window
// "QuillboxExpress_Taskdock_Window", starting "Taskdock.exe" first when that window is missing;
// Taskdock takes the value and merges the file.
#pragma once

#include "shared_capture/task_file/task_record.h"

#include <string>

inline constexpr char kTaskdockWindowText[] = "QuillboxExpress_Taskdock_Window";
inline constexpr char kTaskdockProgramFile[] = "Taskdock.exe";
inline constexpr unsigned kAddTasksFromFileMessage = 2126;
inline constexpr char kHandOverRegistryKey[] = "Software\\Tarnwick\\Quillbox Express";
inline constexpr char kHandOverRegistryValue[] = "AddTasksFromFile";
inline constexpr char kHandOverFileName[] = "addlink.qtl";
inline constexpr int kTaskdockStartPolls = 3000;

// --- Senders -----------------------------------------------------------------------------------

// The private temporary folder + "Quillbox/" + "addlink.qtl" (the folder created); "" when the
// platform refuses the temporary path (a folder of another user, a link, one others may enter).
std::string HandOverFilePath();

// Starts program folder + "Taskdock.exe" when no Taskdock window exists and waits for its window
// for at most 3000 rounds of one message and 1 ms. True when the window exists.
bool EnsureTaskdockRuns(const std::string& programFolder);

enum class HandOverResult {
  kHandedOver,
  kNoPrivateFolder,  // the temporary path was refused: nothing written anywhere
  kFileNotWritten,   // the hand-over file could not be created or written in full
};

// The whole hand-over of one task: makes sure Taskdock runs, writes the one-task file, stores its
// path in the registry and posts message 2126 to the window found at that moment. Without a
// private temporary folder nothing is started or written.
HandOverResult HandOverTask(const TaskRecord& task, const std::string& programFolder);

// Writes the one-task file at `path`, replacing an earlier file. False when the file cannot be
// created or fully written.
bool WriteHandOverFile(const std::string& path, const TaskRecord& task);

// --- Taskdock ----------------------------------------------------------------------------------

// Takes the path a sender left: reads the value into a zeroed 1024-byte buffer and, when it was
// read, deletes it. False when there is no key or value (nothing is changed then).
bool TakeHandedOverTaskFile(std::string& path);
