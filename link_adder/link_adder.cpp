#include "link_adder/link_adder.h"

#include "shared_capture/task_handover/task_handover.h"

#include <cstdio>

std::string AddressFromArguments(int argc, char** argv) {
  std::string address;
  for (int i = 1; i < argc; ++i) {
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
  switch (HandOverTask(LinkTask(address), programFolder)) {
    case HandOverResult::kHandedOver:
      return 0;
    case HandOverResult::kNoPrivateFolder:
      std::fprintf(stderr,
                   "Linkpost: no private temporary folder (it belongs to another user, is a link "
                   "or others may enter it); nothing was handed over.\n");
      return -1;
    case HandOverResult::kFileNotWritten:
      std::fprintf(stderr, "Linkpost: the hand-over file could not be written.\n");
      return -1;
  }
  return -1;
}
