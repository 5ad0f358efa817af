// Message 2126: merges the task file whose path another program left in the registry value
// "AddTasksFromFile" under HKEY_CURRENT_USER "Software\Tarnwick\Quillbox Express".
#pragma once

class TaskList;

inline constexpr char kHandOffKey[] = "Software\\Tarnwick\\Quillbox Express";
inline constexpr char kHandOffValue[] = "AddTasksFromFile";
constexpr unsigned kHandOffBufferBytes = 1024;

// Reads the value into a zeroed 1024-byte buffer; when it was read, deletes the value and
// appends the file's tasks to the list (the file stays). A missing key or value, or a value too long
// for the buffer, changes nothing. Returns true when a value was taken.
bool AddTasksFromHandOffFile(TaskList& tasks);
