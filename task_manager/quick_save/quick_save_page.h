// The "Quick save" page of the options sheet (template 1017, CConfigQuickSaveDlg): the items in
// a list with Add..., Delete and Edit...; the sheet's OK writes them to the settings file.
#pragma once

#include "platform/ui/numbered_page.h"
#include "task_manager/options/options_page.h"
#include "task_manager/quick_save/quick_save_list.h"

#include <memory>
#include <string>

class QTreeWidgetItem;

namespace Ui {
class Dialog1017;
}

class CConfigQuickSaveDlg final : public NumberedPage, public OptionsPage {
 public:
  // `settingsFile`: where the items are read and written; `mainWindow`: what the edit dialog is
  // centred on (null: the screen, where the hidden main window is centred).
  explicit CConfigQuickSaveDlg(std::string settingsFile, const QWidget* mainWindow = nullptr,
                               QWidget* parent = nullptr);
  ~CConfigQuickSaveDlg() override;

  const char* CaptionKey() const override { return "strConfigQuickSave"; }
  QWidget* PageWidget() override { return this; }
  void OnInitPage() override;
  void OnOK() override;

  // The item a row stands for, read back from its texts.
  QuickSaveItem ItemOfRow(int row) const;

 private:
  void AddRow(const QuickSaveItem& item, int image);
  void ShowItem(QTreeWidgetItem* row, const QuickSaveItem& item);
  void SelectionChanged();
  void Add();
  void DeleteSelected();
  void EditSelected();

  std::unique_ptr<Ui::Dialog1017> ui_;
  std::string settingsFile_;
  const QWidget* mainWindow_;
  QuickSaveList items_;
};
