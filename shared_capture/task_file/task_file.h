// The task file (".qtl"): an ini file with [Common] Count and one section per task, named by its
// index in decimal, holding BookFileName, SourceURL, Title, URL, ParentID and ProfileName. The one
// definition of the format for every program that writes or reads task lists.
#pragma once

#include "platform/profile/profile.h"
#include "shared_capture/task_file/task_record.h"

#include <string>
#include <vector>

inline constexpr char kTaskFileCommonSection[] = "Common";
inline constexpr char kTaskFileCountKey[] = "Count";
inline constexpr char kTaskFileBookFileNameKey[] = "BookFileName";
inline constexpr char kTaskFileSourceUrlKey[] = "SourceURL";
inline constexpr char kTaskFileTitleKey[] = "Title";
inline constexpr char kTaskFileUrlKey[] = "URL";
inline constexpr char kTaskFileParentIdKey[] = "ParentID";
inline constexpr char kTaskFileProfileNameKey[] = "ProfileName";
// [Common] of a one-task file that a sender hands over: what tells that hand-over from every other
// one, so that Taskdock takes it once however often it reads the file. Other readers ignore it.
inline constexpr char kTaskFileHandOverIdKey[] = "HandOverID";

// A task file comes from other programs; a Count of two thousand million would otherwise
// append that many empty tasks until memory runs out.
inline constexpr int kMostTasksInTaskFile = 100000;

// The file's tasks in section order: Count (missing or not a number: none) of them, at most
// kMostTasksInTaskFile; a missing section or key reads as empty, ParentID as 0. A missing or
// unreadable file has no tasks.
std::vector<TaskRecord> ReadTaskFile(const std::string& path);

// Writes Count and every task's six keys in the format's order, as one atomic replacement of the
// file; sections of an earlier, longer list stay (Count decides). False when it cannot be written.
bool WriteTaskFile(const std::string& path, const std::vector<TaskRecord>& tasks);

// One task's section of a task file: its six keys, a missing one empty (ParentID 0); and the
// writes of those keys in the format's order.
TaskRecord ReadTaskSection(const std::string& path, const std::string& section);
std::vector<PrivateProfileWrite> TaskSectionWrites(const std::string& section, const TaskRecord& task);

// The writes WriteTaskFile makes, in their order, for a caller that adds keys of its own to the
// same one replacement of the file.
std::vector<PrivateProfileWrite> TaskFileWrites(const std::vector<TaskRecord>& tasks);

// The bytes of a task file holding just `task`, as a sender writes it in text mode: the lines
// "[Common]", "Count=1", HandOverID (only when `handOverId` is not empty), "[0]", BookFileName,
// ParentID, URL, SourceURL (only when not empty), ProfileName and Title, each ended by "\r\n".
std::string OneTaskFileText(const TaskRecord& task, const std::string& handOverId = {});
