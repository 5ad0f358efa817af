// The station folder's record of published windows: one file per window, "<handle>.window",
// written atomically, holding what other processes need to find the window and reach its owner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qbx::station {

struct WindowEntry {
  std::uintptr_t handle = 0;
  pid_t pid = 0;
  std::uint64_t processStart = 0;  // start time of the owner (guards against a reused pid)
  std::string text;
  std::string className;
  std::string socketAddress;  // a path, or "@name" for an abstract socket
};

// Hands out a handle no other process of the user has been given (a counter file under lock).
// 0 on failure.
std::uintptr_t AllocateHandle(const std::string& folder);

bool WriteEntry(const std::string& folder, const WindowEntry& entry);
void RemoveEntry(const std::string& folder, std::uintptr_t handle);
std::optional<WindowEntry> ReadEntry(const std::string& folder, std::uintptr_t handle);
std::vector<WindowEntry> ReadAllEntries(const std::string& folder);

// Start time of a running process (from /proc), 0 when the process does not exist.
std::uint64_t ProcessStartTime(pid_t pid);
// The owning process is still the one that wrote the entry.
bool OwnerAlive(const WindowEntry& entry);

}  // namespace qbx::station
