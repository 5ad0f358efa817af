#include "task_manager/app/add_tasks_from_file.h"

#include "shared_capture/settings/settings.h"
#include "task_manager/task_list/task_list.h"

#include <array>
#include <string>

bool AddTasksFromHandOffFile(TaskList& tasks) {
  std::array<BYTE, kHandOffBufferBytes> buffer{};
  DWORD size = static_cast<DWORD>(buffer.size());
  if (!ReadRegValue(HKEY_CURRENT_USER, kHandOffKey, kHandOffValue, buffer.data(), &size))
    return false;
  // A value that fills the buffer to its last byte brings no terminator of its own: the last
  // byte stays one, so the path is at most 1023 characters.
  buffer.back() = 0;
  // The value is taken before the file is loaded: a sender that writes its own value while a
  // long file loads keeps it for its message, instead of seeing it deleted with this one.
  DeleteRegValue(HKEY_CURRENT_USER, kHandOffKey, kHandOffValue);
  tasks.Load(std::string(reinterpret_cast<const char*>(buffer.data())));
  return true;
}
