// Queues one address as a task for Taskdock through the hand-over of shared_capture/task_handover.
#pragma once

#include "shared_capture/task_file/task_record.h"

#include <string>

// The address as the command line gives it: every argument after the program name, joined by
// single blanks, quotation marks and all.
std::string AddressFromArguments(int argc, char** argv);

// The one task of the link adder: the address, no book, folder 0, the profile "Default", no
// title and no source address.
TaskRecord LinkTask(const std::string& address);

// Hands LinkTask(address) over. Returns the program's exit code: 0 when handed over
// or when the address is empty, -1 when nothing could be handed over (the reason is written to
// standard error).
int AddLink(const std::string& address, const std::string& programFolder);
