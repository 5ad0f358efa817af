// The hand-over of tasks to Taskdock, for every sender (Linkpost, the toolbar) and for Taskdock
// itself: the sender writes a task file "addlink.qtl" in the private temporary folder, stores its
// path in the registry value "AddTasksFromFile" under HKEY_CURRENT_USER
// "Software\Tarnwick\Quillbox Express" and posts message 2126 to the window
// "QuillboxExpress_Taskdock_Window", starting "Taskdock.exe" first when that window is missing;
// Taskdock merges the file and then deletes the value, the sender's sign that it was delivered.
//
// There is one file and one value, so senders take turns on the senders' lock (a file beside the
// hand-over file): a sender writes, under the lock, only once the previous hand-over has been
// taken (the value is gone), and Taskdock takes a hand-over under the same lock (reads the value
// and the file whole, keeps the tasks, deletes the value). However many senders there are, every
// task arrives once, even when Taskdock dies between keeping the tasks and deleting the value: the
// file's HandOverID tells it the hand-over it already has. A sender that cannot hand over within
// its bound says so.
#pragma once

#include "shared_capture/task_file/task_record.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

inline constexpr char kTaskdockWindowText[] = "QuillboxExpress_Taskdock_Window";
inline constexpr char kTaskdockProgramFile[] = "Taskdock.exe";
inline constexpr unsigned kAddTasksFromFileMessage = 2126;
inline constexpr char kHandOverRegistryKey[] = "Software\\Tarnwick\\Quillbox Express";
inline constexpr char kHandOverRegistryValue[] = "AddTasksFromFile";
inline constexpr char kHandOverFileName[] = "addlink.qtl";
inline constexpr int kTaskdockStartPolls = 3000;

// How long a sender waits without progress: for the previous hand-over to be taken, or for its
// turn while other senders hand over (each hand-over made by another sender starts it anew).
inline constexpr std::chrono::milliseconds kHandOverWaitBound{20000};

// --- Senders -----------------------------------------------------------------------------------

// The private temporary folder + "Quillbox/" + "addlink.qtl" (the folder created); "" when the
// platform refuses the temporary path (a folder of another user, a link, one others may enter).
std::string HandOverFilePath();
// The senders' lock beside it ("addlink.qtl.lock"); "" without the private folder.
std::string HandOverLockPath();

// Starts program folder + "Taskdock.exe" when no Taskdock window exists and waits for its window
// for at most 3000 rounds of one message and 1 ms. True when the window exists.
bool EnsureTaskdockRuns(const std::string& programFolder);

enum class HandOverResult {
  kHandedOver,
  kNoPrivateFolder,    // the temporary path was refused: nothing written anywhere
  kNotTaken,           // the previous hand-over was not taken within the bound: nothing written
  kFileNotWritten,     // the hand-over file could not be created or written in full
  kValueNotStored,     // the registry value could not be written
};

// The whole hand-over of one task: makes sure Taskdock runs (under the lock, so senders arriving
// together start one Taskdock), waits until the previous hand-over has been taken, then, under
// the lock, writes the one-task file, stores its path in the registry and posts message 2126 to
// the window found at that moment. Without a private temporary folder nothing is started or
// written.
HandOverResult HandOverTask(const TaskRecord& task, const std::string& programFolder,
                            std::chrono::milliseconds bound = kHandOverWaitBound);

// What a sender says when the hand-over failed, for the user.
const char* HandOverFailureText(HandOverResult result);

// Writes the one-task file at `path`, replacing an earlier file, with `handOverId` as its
// HandOverID. False when the file cannot be created or fully written.
bool WriteHandOverFile(const std::string& path, const TaskRecord& task,
                       const std::string& handOverId);

// An identifier no other hand-over has had: 32 hexadecimal digits from the system's random source.
std::string NewHandOverId();

// --- Both ------------------------------------------------------------------------------------

// Whether a hand-over waits in the registry value (not yet taken by Taskdock).
bool HandOverWaiting();

// --- Taskdock ----------------------------------------------------------------------------------

enum class TakeResult {
  kNothingWaiting,
  kTaken,
  kSenderBusy,  // a sender holds the lock this moment: try again shortly
  kNotKept,     // the tasks could not be kept safe: the hand-over waits, to be taken again
};

// A hand-over as Taskdock reads it.
struct HandedOver {
  std::vector<TaskRecord> tasks;
  std::string id;  // [Common] HandOverID of the file; "" from a sender that gives none
};

// Takes what a sender left, under the senders' lock: reads the value whole and the task file it
// names whole (a missing, unreadable or special file gives no tasks) and gives them to `keep`.
// Only when `keep` answers that they are safe is the value deleted, so a Taskdock that dies
// before that takes the same hand-over again at its next start. Never waits for the lock.
TakeResult TakeHandedOverTasks(const std::function<bool(const HandedOver&)>& keep);
