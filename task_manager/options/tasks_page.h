// The options sheet's "Tasks" page (dialog 1010, CConfigTasksDlg): whether copied and dropped
// content asks for its book, the default target, the default profile and the automatic task file.
#pragma once

#include "platform/ui/numbered_page.h"
#include "task_manager/options/options_page.h"

#include <memory>
#include <string>

namespace Ui {
class Dialog1010;
}
class BookTree;

class CConfigTasksDlg final : public NumberedPage, public OptionsPage {
 public:
  // `settingsFile`: where [Common] is read and written.
  explicit CConfigTasksDlg(std::string settingsFile);
  ~CConfigTasksDlg() override;

  const char* CaptionKey() const override { return "strConfigTasks"; }
  QWidget* PageWidget() override { return this; }
  void OnInitPage() override;
  void OnOK() override;

  BookTree& Tree();

 private:
  void EnableTarget();

  std::unique_ptr<Ui::Dialog1010> ui_;
  std::string settingsFile_;
};
