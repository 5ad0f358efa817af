// The options sheet's "Clipboard" page (dialog 1016, CConfigViewClipboardDlg): which copied
// content the watcher collects and the least size of text. The size must be an integer: leaving
// the page (or OK) with anything else says so and keeps the user on it.
#pragma once

#include "platform/ui/numbered_page.h"
#include "task_manager/options/options_page.h"

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class Dialog1016;
}

// The integer the size edit holds: optional blanks, an optional sign, decimal digits, optional
// blanks, within int; nothing for any other text.
std::optional<int> ParseIntegerField(const std::string& text);

class CConfigViewClipboardDlg final : public NumberedPage, public OptionsPage {
 public:
  explicit CConfigViewClipboardDlg(std::string settingsFile);
  ~CConfigViewClipboardDlg() override;

  const char* CaptionKey() const override { return "strConfigWatchClipboard"; }
  QWidget* PageWidget() override { return this; }
  void OnInitPage() override;
  bool OnKillActive() override;
  void OnOK() override;

 private:
  std::unique_ptr<Ui::Dialog1016> ui_;
  std::string settingsFile_;
};
