// The "Edit quick save" dialog (template 1018): one item's name, hot key, what is saved, profile,
// book and folder. Nothing is validated: an empty name, no hot key or no folder are all taken.
#pragma once

#include "platform/ui/numbered_dialog.h"
#include "task_manager/quick_save/quick_save_item.h"

#include <memory>

namespace Ui {
class Dialog1018;
}

class EditQuickSaveDialog final : public NumberedDialog {
 public:
  // `item` fills the dialog; `mainWindow` is the window it is centred on (may be null).
  EditQuickSaveDialog(QuickSaveItem item, const QWidget* mainWindow, QWidget* owner);
  ~EditQuickSaveDialog() override;

  // The values after OK.
  const QuickSaveItem& Item() const { return item_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::unique_ptr<Ui::Dialog1018> ui_;
  QuickSaveItem item_;
  const QWidget* mainWindow_;
};
