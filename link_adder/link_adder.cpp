/*
 * Joins the command line into one address, wraps it in a task record and passes that on, turning
 * the outcome into an exit code.
 */
#include "link_adder/link_adder.h"

#include "shared_capture/task_handover/task_handover.h"

#include <cstdio>

std::string AddressFromArguments(int argc, char** argv) {
  std::string address;
  for (int i = 1; i < argc; ++i) {
    // Without arguments the address stays empty, which AddLink counts as success.
    if (i > 1) address += ' ';
    address += argv[i];
  }
  return address;
}

TaskRecord LinkTask(const std::string& address) {
  TaskRecord task;
  task.URL = address;
  task.ProfileName = "Default";
  return task;
}

int AddLink(const std::string& address, const std::string& programFolder) {
  if (address.empty()) return 0;
  const HandOverResult result = HandOverTask(LinkTask(address), programFolder);
  if (result == HandOverResult::kHandedOver) return 0;
  std::fprintf(stderr, "Linkpost: %s.\n", HandOverFailureText(result));
  return -1;
}
