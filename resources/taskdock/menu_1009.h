// Menu 1009, its first pop-up ("Desk"): the tray menu with its resource texts and the keys of
// their localized texts. Command 0 is a separator.
#pragma once

#include <array>

namespace taskdock_resources {

struct MenuItemTemplate {
  unsigned command;
  const char* text;
  const char* key;
};

inline constexpr std::array<MenuItemTemplate, 18> kTrayMenu1009 = {{
    {32771, "Open Quillbox", "strRunQuillbox"},
    {32773, "Drag and drop Window", "strDragAndDropWindowID"},
    {0, nullptr, nullptr},
    {57670, "Help", "strHelpID"},
    {0, nullptr, nullptr},
    {32776, "Start tasks", "strStartStopTasksID"},
    {0, nullptr, nullptr},
    {32775, "Add a task...", "strAddATaskID"},
    {32772, "Add batch tasks...", "strAddBatchTasksID"},
    {0, nullptr, nullptr},
    {32790, "Edit tasks...", "strEditTasksID"},
    {0, nullptr, nullptr},
    {32778, "Save tasks...", "strSaveTasksID"},
    {32779, "Load tasks...", "strLoadTasksID"},
    {0, nullptr, nullptr},
    {32780, "Options...", "strOptionsID"},
    {0, nullptr, nullptr},
    {32796, "Exit", "FileExit"},
}};

}  // namespace taskdock_resources
