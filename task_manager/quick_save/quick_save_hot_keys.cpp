/*
 * Ties the quick-save list to the window that receives its hot keys. Load reads the items and
 * registers them, WM_HOTKEY passes the id on to QuickSave, and the reload message swaps the old
 * registrations for those of the file as it is now.
 */
#include "task_manager/quick_save/quick_save_hot_keys.h"

#include "platform/ui/message_box.h"
#include "platform/ui/system_window.h"
#include "task_manager/quick_save/quick_save_action.h"

std::string FailureTextForBox(const std::string& failureText, int maxLines) {
  const std::string heading = kQuickSaveFailureHeading;
  if (failureText.rfind(heading, 0) != 0) return failureText;
  std::size_t end = heading.size();
  int lines = 0;
  while (lines < maxLines && end < failureText.size()) {
    const std::size_t next = failureText.find('\n', end);
    end = next == std::string::npos ? failureText.size() : next + 1;
    ++lines;
  }
  int more = 0;
  // Each refused item ends in one line break, so counting breaks counts items: 30 refusals with
  // maxLines 25 leave 5, shown as "(and 5 more)".
  for (std::size_t at = end; at < failureText.size(); ++at) more += failureText[at] == '\n' ? 1 : 0;
  if (more == 0) return failureText;
  return failureText.substr(0, end) + "(and " + std::to_string(more) + " more)\n";
}

// The handlers capture this, so the object must live as long as the window can call them.
void QuickSaveHotKeys::AttachTo(SystemWindow& window, UINT reloadMessage) {
  window.OnMessage(WM_HOTKEY, [this](WPARAM id, LPARAM) {
    QuickSave(items_, static_cast<int>(id), window_);
    return 0;
  });
  window.OnMessage(reloadMessage, [this](WPARAM, LPARAM) {
    Reload();
    return 0;
  });
}

void QuickSaveHotKeys::Load(const std::string& settingsFile) {
  settingsFile_ = settingsFile;
  items_.Load(settingsFile_);
  std::string failures;
  items_.RegisterHotKeys(window_, failures);
  if (!failures.empty()) MessageBox(window_, FailureTextForBox(failures).c_str(), nullptr, MB_OK);
}

void QuickSaveHotKeys::Reload() {
  // This has to come before Load: the ids to release are worked out from the old items, which Load
  // throws away.
  items_.UnregisterHotKeys(window_);
  Load(settingsFile_);
}
