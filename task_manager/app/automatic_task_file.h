// The automatic task file (data folder + "QuillboxExpress.qtl") while AutoSaveLoadTasks is set:
// loaded at start, and from then on written whenever the list changes, so that no ending of the
// program (Exit, a signal, SIGKILL, a crash) loses a waiting task or fetches one twice.
//
// Changes are coalesced: one write once the messages at hand are handled. A dispatch is written
// at once, before Fetchling starts, together with the identifier of the task on its way
// ([Common] DispatchedTaskID), so that the next start can tell a request Fetchling never read
// (the task goes back to the front) from one it took (the task is not fetched again).
#pragma once

#include <QObject>

#include <functional>
#include <string>

class TaskList;

class AutomaticTaskFile final : public QObject {
 public:
  // `notSaved` is told why the file cannot be written, once until a write succeeds again ("").
  AutomaticTaskFile(TaskList& tasks, std::string taskFile, std::string settingsFile,
                    std::string requestFile,
                    std::function<void(const std::string& problem)> notSaved = {});
  // Writes a change still waiting.
  ~AutomaticTaskFile() override;

  // Start-up: a task that left the list in the last run but never reached a Fetchling comes
  // first, then the file's tasks. From now on changes are written.
  void Load();
  // The list changed: written soon.
  void Changed();
  // Writes now; `dispatchedTaskId`, when given, is the task that just left the list.
  void WriteNow(const std::string& dispatchedTaskId = "");

 private:
  bool Enabled() const;

  TaskList& tasks_;
  std::string taskFile_;
  std::string settingsFile_;
  std::string requestFile_;
  std::function<void(const std::string& problem)> notSaved_;
  std::string problem_;
  std::string dispatchedTaskId_;
  bool loaded_ = false;
  bool pending_ = false;
};
