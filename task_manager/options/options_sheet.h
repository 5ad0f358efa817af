// The options sheet: a modal property sheet of pages in the order given, captioned "strOptions",
// with OK and Cancel and no Apply. A page is initialized when its tab is first shown; OK has
// every page that was shown write its values (a page never shown writes nothing); Cancel writes
// nothing.
#pragma once

#include "platform/win_types.h"
#include "task_manager/options/options_page.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTabWidget;

class OptionsSheet final : public QDialog {
 public:
  using LoadText = std::function<std::string(const char* key)>;

  // `owner`: the hidden main window; `loadText` gives the localized texts ("" for none, which
  // leaves the page's own caption on its tab, and "OK" and "Cancel" on the buttons).
  OptionsSheet(QWidget* owner, std::vector<std::unique_ptr<OptionsPage>> pages, LoadText loadText);
  ~OptionsSheet() override;

  // The page shown first (0 unless set).
  void SetStartPage(std::size_t index);
  // Runs the sheet modally through the platform: IDOK or IDCANCEL.
  int DoModal();

  std::size_t PageCount() const { return pages_.size(); }
  OptionsPage& Page(std::size_t index) { return *pages_[index]; }
  bool WasShown(std::size_t index) const { return shown_[index]; }
  QTabWidget& Tabs() { return *tabs_; }

 private:
  void ShowPage(int index);
  void OnOK();

  std::vector<std::unique_ptr<OptionsPage>> pages_;
  std::vector<bool> shown_;
  QTabWidget* tabs_;
  int current_ = -1;
};

// Command 32780: runs the sheet over `pages`; after OK sends message 2127 to `dropWindow`, so the
// quick-save items are loaded and registered again. Answers the sheet's result.
int RunOptionsSheet(QWidget* owner, HWND dropWindow, std::vector<std::unique_ptr<OptionsPage>> pages,
                    OptionsSheet::LoadText loadText);
