// Stands in for Taskdock.exe in Linkpost's tests: logs its start, publishes the window
// "QuillboxExpress_Taskdock_Window", and on message 2126 logs the registry value
// "AddTasksFromFile" as it is at that moment, then ends. Log file: $QBX_TEST_TASKDOCK_LOG.
#include "platform/registry/registry.h"
#include "platform/windows/window_station.h"
#include "shared_capture/task_handover/task_handover.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Log(const std::string& line) {
  const char* log = std::getenv("QBX_TEST_TASKDOCK_LOG");
  if (!log) return;
  if (std::FILE* file = std::fopen(log, "a")) {
    std::fputs((line + "\n").c_str(), file);
    std::fclose(file);
  }
}

std::string HandOverValue() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kHandOverRegistryKey, 0, KEY_READ,
                   &key) != ERROR_SUCCESS) {
    return "<no key>";
  }
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG result = RegQueryValueEx(key, kHandOverRegistryValue, nullptr, &type,
                                      reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return "<no value>";
  return (type == REG_SZ ? "REG_SZ " : "other ") + std::to_string(size) + " " + buffer;
}

class Handler final : public MessageHandler {
 public:
  LRESULT HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kAddTasksFromFileMessage) {
      Log("2126 " + std::to_string(wParam) + " " + std::to_string(lParam) + " " +
          HandOverValue());
      QCoreApplication::quit();
    }
    return 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Log("started");
  Handler handler;
  HWND window = PublishWindow(&handler, kTaskdockWindowText, "TaskdockDouble");
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);  // never outlives its test
  const int code = app.exec();
  UnpublishWindow(window);
  return code;
}
