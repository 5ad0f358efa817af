// The tray menu as it is about to be shown: menu 1009's items with their localized texts, the
// start/stop text, the default item and the check mark of the drop window. Pure logic.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TrayMenuItem {
  unsigned command = 0;  // 0: separator
  std::string text;
  bool isDefault = false;
  bool checked = false;
};

using TextLookup = std::function<std::string(const char* key)>;

// Prepares the pop-up in the order the tray menu is always prepared: 32771 the default item;
// every item's key looked up, a non-empty text replacing the resource text; 32776 given
// "strStopTasks" while running, else "strStartTasks" (an empty text leaves it); 32773 checked
// while the drop window is visible.
std::vector<TrayMenuItem> PrepareTrayMenu(const TextLookup& loadText, bool running,
                                          bool dropWindowVisible);
