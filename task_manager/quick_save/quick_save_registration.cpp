// The hot keys of a quick-save list (apart from its storage: the platform's hot-key and
// registry headers each name the same error code).
#include "task_manager/quick_save/quick_save_list.h"

#include "platform/input/hot_keys.h"
#include "task_manager/quick_save/hot_key_word.h"

void QuickSaveList::RegisterHotKeys(HWND window, std::string& failureText) const {
  std::string failures;
  for (int i = 0; i < Count(); ++i) {
    const QuickSaveItem& item = items_[static_cast<std::size_t>(i)];
    if (!IsActive(item)) continue;
    if (!RegisterHotKey(window, i + 1, RegisterFlagsOf(item.HotKey),
                        static_cast<UINT>(KeyCodeOf(item.HotKey)))) {
      failures += item.Name + " (" + HotKeyText(item.HotKey) + ")\n";
    }
  }
  if (!failures.empty()) failureText += kQuickSaveFailureHeading + failures;
}

void QuickSaveList::UnregisterHotKeys(HWND window) const {
  for (int i = 0; i < Count(); ++i) {
    if (IsActive(items_[static_cast<std::size_t>(i)])) UnregisterHotKey(window, i + 1);
  }
}
