// The task-list dialog 1013, "Edit tasks": a working copy of the task list, one row per task, to
// add, delete and change tasks; OK replaces the whole list with the rows.
#pragma once

#include "platform/ui/numbered_dialog.h"

#include <memory>

namespace Ui {
class Dialog1013;
}
class QTreeWidgetItem;
class TaskList;
struct TaskFields;

class TaskListDialog final : public NumberedDialog {
 public:
  enum Column { kURL, kTitle, kBookFileName, kFolderID, kSourceURL, kProfileName, kColumns };

  TaskListDialog(TaskList& tasks, const QWidget* mainWindow, QWidget* owner = nullptr);
  ~TaskListDialog() override;

 private:
  void OnInitDialog() override;
  void OnOK() override;
  void UpdateButtons();
  void AddTask();
  void DeleteTasks();
  void EditTasks();
  void AddRow(const TaskFields& fields);
  static void SetRow(QTreeWidgetItem* row, const TaskFields& fields);
  static TaskFields RowFields(const QTreeWidgetItem* row);

  std::unique_ptr<Ui::Dialog1013> ui_;
  TaskList& tasks_;
  const QWidget* mainWindow_;
};
