// The quick-save list: the items in their order, as the settings file keeps them ([QuickSave]
// Count and a section "QuickSave<i>" per item), and their hot keys. The item at index i owns
// hot-key id i + 1 on the window it is registered with.
#pragma once

#include "platform/win_types.h"
#include "task_manager/quick_save/quick_save_item.h"

#include <string>
#include <vector>

inline constexpr char kQuickSaveFailureHeading[] = "Cannot install these quick save items:\n\n";

class QuickSaveList {
 public:
  // Empties the list and reads Count items from `settingsFile`; sections beyond Count are never
  // read. A missing file or section gives no items, or items with empty and zero fields.
  void Load(const std::string& settingsFile);
  // Writes Count and the sections 0 to Count - 1 (keys in the order Name, HotKey, SaveItem,
  // FileName, FolderID, ProfileName) in one replacement of the file; sections of an earlier,
  // larger list stay. False when the file could not be written.
  bool Save(const std::string& settingsFile) const;

  int Add(const QuickSaveItem& item);
  QuickSaveItem Get(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Empty() { items_.clear(); }

  // Registers the hot key of every active item with `window` (id = index + 1). Each refused one
  // adds "Name (hot-key text)\n" to `failureText`, which then starts with the heading. The
  // refused items stay in the list.
  void RegisterHotKeys(HWND window, std::string& failureText) const;
  // Unregisters the id of every active item, also of those whose registration failed (the
  // platform releases nothing for those).
  void UnregisterHotKeys(HWND window) const;

 private:
  std::vector<QuickSaveItem> items_;
};

// The section of the item at `index`: "QuickSave0", "QuickSave1", ...
std::string QuickSaveSection(int index);
