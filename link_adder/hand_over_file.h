// The one-task task file that the link adder hands to Taskdock.
#pragma once

#include <string>

// The exact bytes of the hand-over file for `address`: eight lines, each ended by "\r\n", as a
// file written in text mode on the system the format comes from.
std::string HandOverFileText(const std::string& address);

// Writes the hand-over file at `path`, replacing an earlier file. False when the file cannot be
// created or fully written.
bool WriteHandOverFile(const std::string& path, const std::string& address);
