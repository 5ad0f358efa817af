// The drop window's quick-save items for the life of the process: loaded and registered at
// start-up, reloaded on message 2127 (and after the options sheet's OK), and WM_HOTKEY saving
// the page for the item that owns the id.
#pragma once

#include "platform/win_types.h"
#include "task_manager/quick_save/quick_save_list.h"

#include <string>

class SystemWindow;

// What the box shows of a failure text: at most `maxLines` item lines after the heading, then
// how many more were refused, so that a list of hundreds still fits on the screen with its OK.
inline constexpr int kFailureLinesShown = 25;
std::string FailureTextForBox(const std::string& failureText, int maxLines = kFailureLinesShown);

class QuickSaveHotKeys final {
 public:
  explicit QuickSaveHotKeys(HWND window) : window_(window) {}

  // Adds the handlers of WM_HOTKEY and of `reloadMessage` (2127, which answers 0 after a
  // Reload) to the window's message table.
  void AttachTo(SystemWindow& window, UINT reloadMessage);
  // Loads the items from `settingsFile` and registers their hot keys; the failure text, if any,
  // in a message box.
  void Load(const std::string& settingsFile);
  // Unregisters every item's hot key, empties the list and loads it again from the same file.
  void Reload();

  const QuickSaveList& Items() const { return items_; }

 private:
  HWND window_;
  std::string settingsFile_;
  QuickSaveList items_;
};
