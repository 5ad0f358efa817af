/*
 * Builds the pages of the options sheet in tab order, gives each the same settings file path, and
 * hands their ownership to the caller in the returned vector.
 */
#include "task_manager/options/options_pages.h"

#include "task_manager/clipboard_watcher/view_clipboard_page.h"
#include "task_manager/options/tasks_page.h"
#include "task_manager/quick_save/quick_save_page.h"

std::vector<std::unique_ptr<OptionsPage>> TaskdockOptionsPages(const std::string& settingsFile) {
  std::vector<std::unique_ptr<OptionsPage>> pages;
  pages.push_back(std::make_unique<CConfigTasksDlg>(settingsFile));
  pages.push_back(std::make_unique<CConfigViewClipboardDlg>(settingsFile));
  pages.push_back(std::make_unique<CConfigQuickSaveDlg>(settingsFile));
  return pages;
}
