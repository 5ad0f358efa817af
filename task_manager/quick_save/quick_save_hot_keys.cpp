#include "task_manager/quick_save/quick_save_hot_keys.h"

#include "platform/ui/message_box.h"
#include "platform/ui/system_window.h"
#include "task_manager/quick_save/quick_save_action.h"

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
  if (!failures.empty()) MessageBox(window_, failures.c_str(), nullptr, MB_OK);
}

void QuickSaveHotKeys::Reload() {
  items_.UnregisterHotKeys(window_);
  items_.Empty();
  Load(settingsFile_);
}
