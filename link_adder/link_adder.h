// Queues one address as a task for Taskdock: makes sure Taskdock runs, writes the hand-over file
// and hands it over through the registry value "AddTasksFromFile" and message 2126.
#pragma once

#include <string>

inline constexpr char kTaskdockWindowText[] = "QuillboxExpress_Taskdock_Window";
inline constexpr unsigned kAddTasksFromFileMessage = 2126;
inline constexpr char kHandOverRegistryKey[] = "Software\\Tarnwick\\Quillbox Express";
inline constexpr char kHandOverRegistryValue[] = "AddTasksFromFile";
inline constexpr int kTaskdockStartPolls = 3000;

// The address as the command line gives it: every argument after the program name, joined by
// single blanks, quotation marks and all.
std::string AddressFromArguments(int argc, char** argv);

// Starts program folder + "Taskdock.exe" when no Taskdock window exists and waits for its window
// for at most 3000 rounds of one message and 1 ms.
void EnsureTaskdockRuns(const std::string& programFolder);

// The whole hand-over; returns the program's exit code: 0 when handed over or when the address
// is empty, -1 when the hand-over file cannot be written.
int AddLink(const std::string& address, const std::string& programFolder);
