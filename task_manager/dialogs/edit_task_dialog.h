// The edit-task dialog 1014, "Edit task": one task's address, title, source address, profile,
// book and folder.
#pragma once

#include "platform/ui/numbered_dialog.h"
#include "shared_capture/task_file/task_record.h"

#include <memory>
#include <string>

namespace Ui {
class Dialog1014;
}
class BookTree;

struct TaskFields {
  std::string URL;
  std::string Title;
  std::string SourceURL;
  std::string ProfileName;  // initially the default profile name
  std::string BookFileName;  // empty: the default target
  int FolderID = 0;
};

// Initial values of a new task: empty texts, the default profile, the default target.
TaskFields InitialTaskFields();
// The task a dialog's values make (ParentID = FolderID), and the values of a task.
TaskRecord TaskOf(const TaskFields& fields);
TaskFields FieldsOf(const TaskRecord& task);

class EditTaskDialog final : public NumberedDialog {
 public:
  // `mainWindow`: the program's hidden main window, which the dialog centres on.
  EditTaskDialog(TaskFields fields, const QWidget* mainWindow, QWidget* owner = nullptr);
  ~EditTaskDialog() override;
  // After OK: the values taken from the controls.
  const TaskFields& Fields() const { return fields_; }
  BookTree& Tree();

 private:
  void OnInitDialog() override;
  void OnOK() override;

  std::unique_ptr<Ui::Dialog1014> ui_;
  TaskFields fields_;
  const QWidget* mainWindow_;
};
