// The tray menu's commands that act on their own: open the main application, show or hide the
// drop window, help, start or stop the tasks, save and load task files. Exit is the
// application's; the dialogs of adding and editing tasks, batch tasks and the options sheet come
// with their own pieces and are handed over through `Services`.
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <string>

class DropWindow;
class TaskList;

inline constexpr char kTaskFileFilter[] = "Quillbox Express tasks(*.qtl)|*.qtl|";
// The maker's web site, opened when the main application is missing: [Common] WebSite of the
// settings file, else this address.
inline constexpr char kDefaultWebSite[] = "https://www.tarnwick.example/quillbox/";

class TrayCommands final {
 public:
  struct Services {
    // ShellExecute "open" with SW_SHOW of a file or address; the platform's by default.
    std::function<void(const std::string& target)> open;
    // Handed to the pieces that own these commands; an empty function leaves the command alone.
    std::function<void(UINT command)> other;
  };

  TrayCommands(TaskList& tasks, DropWindow& drop, std::string programFolder,
               std::string settingsFile, Services services);

  // Runs one command; false for a command this class does not handle.
  bool Run(UINT command);

 private:
  void OpenMainApplication();
  void ToggleDropWindow();
  void OpenHelp();
  void StartStopTasks();
  void SaveTasks();
  void LoadTasks();

  TaskList& tasks_;
  DropWindow& drop_;
  std::string programFolder_;
  std::string settingsFile_;
  Services services_;
};
