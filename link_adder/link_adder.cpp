#include "link_adder/link_adder.h"

#include "link_adder/hand_over_file.h"
#include "platform/folders/folders.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/windows/window_station.h"

#include <chrono>
#include <thread>

namespace {

void StoreHandOverPath(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kHandOverRegistryKey, 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS) {
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kHandOverRegistryKey, 0, nullptr,
                       REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                       &disposition) != ERROR_SUCCESS) {
      return;
    }
  }
  RegSetValueEx(key, kHandOverRegistryValue, 0, REG_SZ,
                reinterpret_cast<const BYTE*>(path.c_str()),
                static_cast<DWORD>(path.size() + 1));
  RegCloseKey(key);
}

}  // namespace

std::string AddressFromArguments(int argc, char** argv) {
  std::string address;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) address += ' ';
    address += argv[i];
  }
  return address;
}

void EnsureTaskdockRuns(const std::string& programFolder) {
  if (FindWindow(nullptr, kTaskdockWindowText)) return;
  const std::string taskdock = programFolder + "Taskdock.exe";
  ShellExecute(nullptr, "open", taskdock.c_str(), nullptr, nullptr, SW_SHOW);
  for (int round = 0; round < kTaskdockStartPolls; ++round) {
    if (FindWindow(nullptr, kTaskdockWindowText)) return;
    PumpOneMessage();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int AddLink(const std::string& address, const std::string& programFolder) {
  if (address.empty()) return 0;
  EnsureTaskdockRuns(programFolder);

  const std::string folder = TempPath() + "Quillbox/";
  MakeFolder(folder);
  const std::string handOverFile = folder + "addlink.qtl";
  if (!WriteHandOverFile(handOverFile, address)) return -1;

  StoreHandOverPath(handOverFile);
  PostMessage(FindWindow(nullptr, kTaskdockWindowText), kAddTasksFromFileMessage, 0, 0);
  return 0;
}
