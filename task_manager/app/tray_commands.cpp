/*
 * Maps a command number to an action on the task list, the drop window or the shell. Run is the
 * one entry: it does six commands itself, forwards four to `Services::other` and refuses the rest.
 * Files and addresses are opened through `Services::open`, which the constructor fills in when the
 * caller left it empty.
 */
#include "task_manager/app/tray_commands.h"

#include "platform/folders/folders.h"
#include "platform/shell/shell.h"
#include "platform/ui/file_dialog.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/app/drop_window.h"
#include "task_manager/app/taskdock_messages.h"
#include "task_manager/task_list/task_list.h"

namespace {

FileDialogRequest TaskFileDialog() {
  FileDialogRequest request;
  request.filter = kTaskFileFilter;
  request.defaultExtension = "qtl";
  request.overwritePrompt = true;
  return request;
}

}  // namespace

TrayCommands::TrayCommands(TaskList& tasks, DropWindow& drop, std::string programFolder,
                           std::string settingsFile, Services services)
    : tasks_(tasks),
      drop_(drop),
      programFolder_(std::move(programFolder)),
      settingsFile_(std::move(settingsFile)),
      services_(std::move(services)) {
  // The methods below call `open` without a test, so it must be set from here on.
  if (!services_.open) {
    services_.open = [](const std::string& target) {
      ShellExecute(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOW);
    };
  }
}

bool TrayCommands::Run(UINT command) {
  switch (command) {
    case kCommandOpenMainApplication: OpenMainApplication(); return true;
    case kCommandToggleDropWindow: ToggleDropWindow(); return true;
    case kCommandHelp: OpenHelp(); return true;
    case kCommandStartStopTasks: StartStopTasks(); return true;
    case kCommandSaveTasks: SaveTasks(); return true;
    case kCommandLoadTasks: LoadTasks(); return true;
    // These count as handled even when `other` is empty: true says that the number is known, not
    // that something happened.
    case kCommandAddTask:
    case kCommandAddBatchTasks:
    case kCommandEditTasks:
    case kCommandOptions:
      if (services_.other) services_.other(command);
      return true;
    default:
      // kCommandExit ends up here too, so the caller has to deal with it.
      return false;
  }
}

// The program folder must end with '/', since file names are appended to it directly.
void TrayCommands::OpenMainApplication() {
  // The test of MainApplicationPresent, made in the program folder this object was given.
  const std::string mainApplication = programFolder_ + "Quillbox.exe";
  if (PathFileExists(mainApplication)) {
    services_.open(mainApplication);
    return;
  }
  services_.open(ReadText(settingsFile_, "Common", "WebSite", kDefaultWebSite));
}

void TrayCommands::ToggleDropWindow() { drop_.SetTileVisible(!drop_.isVisible()); }

void TrayCommands::OpenHelp() {
  std::string help = programFolder_ + "manual.chm";
  // The fallback name is passed on untested, so a missing manual is left to `open`.
  if (!PathFileExists(help)) help = programFolder_ + "manual_express.chm";
  services_.open(help);
}

// Any nonzero running value turns to 0, and 0 turns to 1.
void TrayCommands::StartStopTasks() { tasks_.SetRunning(tasks_.IsRunning() ? 0 : 1); }

void TrayCommands::SaveTasks() {
  std::string path;
  // A false result, such as a cancelled dialog, leaves `path` unused and nothing is written.
  if (GetSaveFileName(TaskFileDialog(), &path)) tasks_.Save(path);
}

void TrayCommands::LoadTasks() {
  std::string path;
  if (GetOpenFileName(TaskFileDialog(), &path)) tasks_.Load(path);
}
