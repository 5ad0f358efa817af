// The automatic task file (data folder + "QuillboxExpress.qtl") while AutoSaveLoadTasks is set:
// loaded at start, and from then on written whenever the list changes, so that no ending of the
// program (Exit, a signal, SIGKILL, a crash) loses a waiting task or fetches one twice.
//
// Changes are coalesced: one write once the messages at hand are handled. A dispatch is written
// at once, before Fetchling starts, together with the task on its way (its identifier in
// [Common] DispatchedTaskID, its fields in the section [Dispatched], which task-file readers
// ignore), so that the next start can tell a request Fetchling never read (the task goes back to
// the front) from one it took (the task is not fetched again, and how its fetch ends is still
// told: [Common] EndedTaskID names the last fetch whose end was taken).
//
// A sender's hand-over joins the list here: its tasks are written before the sender is told they
// arrived, together with the hand-over's identifier ([Common] TakenHandOverID), so that a run that
// dies before telling the sender takes that hand-over again at its next start without adding its
// tasks a second time.
#pragma once

#include "shared_capture/task_file/task_record.h"
#include "shared_capture/task_handover/task_handover.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class TaskList;

// A fetch handed out by the last run whose end that run did not see.
struct UnfinishedFetch {
  TaskRecord task;
  std::string taskId;
};

class AutomaticTaskFile final : public QObject {
 public:
  // `notSaved` is told why the file cannot be written, once until a write succeeds again ("").
  AutomaticTaskFile(TaskList& tasks, std::string taskFile, std::string settingsFile,
                    std::string requestFile,
                    std::function<void(const std::string& problem)> notSaved = {});
  // Writes a change still waiting.
  ~AutomaticTaskFile() override;

  // Start-up: a task that left the list in the last run but never reached a Fetchling comes
  // first, then the file's tasks. From now on changes are written. Answers the fetch the last
  // run handed out and did not see end, if any.
  std::optional<UnfinishedFetch> Load();
  // The list changed: written soon.
  void Changed();
  // Writes now. False when the file is followed and could not be written.
  bool WriteNow();
  // A hand-over taken from a sender: its tasks are appended unless it is the one taken last (read
  // again after a run died before confirming it). True once they are safe: written to the file
  // while it follows the list, else in the list; false leaves the hand-over with its sender.
  bool KeepHandedOver(const HandedOver& handedOver);
  // The task has just left the list for a Fetchling: written now, with it as the one on its way.
  void Dispatched(const TaskRecord& task, const std::string& taskId);
  // The end of that fetch was taken: written now.
  void FetchEnded(const std::string& taskId);

 private:
  bool Enabled() const;
  bool Following() const { return loaded_ && Enabled(); }

  TaskList& tasks_;
  std::string taskFile_;
  std::string settingsFile_;
  std::string requestFile_;
  std::function<void(const std::string& problem)> notSaved_;
  std::string problem_;
  std::string dispatchedTaskId_;
  TaskRecord dispatched_;
  std::string endedTaskId_;
  std::string takenHandOverId_;
  bool started_ = false;  // start-up has loaded what there was to load
  bool loaded_ = false;
  bool pending_ = false;
};
