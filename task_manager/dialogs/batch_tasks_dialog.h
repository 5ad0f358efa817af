// The batch-task dialog 1015, "Add batch tasks": one address pattern with the marker "(*)" and a
// range of numbers or letters; OK appends one task per value, all to the same book, folder and
// profile.
#pragma once

#include "platform/ui/numbered_dialog.h"

#include <memory>
#include <string>

namespace Ui {
class Dialog1015;
}
class BookTree;
class TaskList;

class BatchTasksDialog final : public NumberedDialog {
 public:
  // Ranges larger than this are refused with a message (the dialog stays open): every task is
  // held in memory and in the task file.
  static constexpr long long kMaxTasks = 100000;

  BatchTasksDialog(TaskList& tasks, const QWidget* mainWindow, QWidget* owner = nullptr);
  ~BatchTasksDialog() override;
  BookTree& Tree();

 private:
  void OnInitDialog() override;
  void OnOK() override;
  void ChooseMode(bool numbers);
  void UpdatePreview();
  bool NumberMode() const;
  std::string Pattern() const;
  void Append(const std::vector<std::string>& addresses);

  std::unique_ptr<Ui::Dialog1015> ui_;
  TaskList& tasks_;
  const QWidget* mainWindow_;
  bool ready_ = false;  // all controls exist and are initialized
};
