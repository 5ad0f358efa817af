// One quick-save item: a hot key bound to a save target (book, folder, profile) and to what is
// saved of the page (all of it, or its selection).
#pragma once

#include <string>

struct QuickSaveItem {
  std::string Name;
  int HotKey = 0;    // a hot-key word (hot_key_word.h); 0 = no hot key
  int SaveItem = 0;  // 0 = the whole page, 1 = the selection
  std::string FileName;
  std::string ProfileName;
  int FolderID = 0;
};

// Only an active item gets a hot key: it has one, a known SaveItem and a book file.
inline bool IsActive(const QuickSaveItem& item) {
  return item.HotKey != 0 && (item.SaveItem == 0 || item.SaveItem == 1) && !item.FileName.empty();
}
