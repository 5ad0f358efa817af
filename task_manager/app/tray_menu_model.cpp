/*
 * Builds the menu in passes over a copy of the resource table, later ones overriding earlier ones:
 * the resource texts, then the localized texts, then the start/stop text and the tick.
 */
#include "task_manager/app/tray_menu_model.h"

#include "resources/taskdock/menu_1009.h"
#include "task_manager/app/taskdock_messages.h"

namespace {

std::string Lookup(const TextLookup& loadText, const char* key) {
  // Calling an empty std::function would throw; here it yields "", which leaves the texts as they
  // are.
  return loadText ? loadText(key) : std::string();
}

}  // namespace

std::vector<TrayMenuItem> PrepareTrayMenu(const TextLookup& loadText, bool running,
                                          bool dropWindowVisible) {
  std::vector<TrayMenuItem> items;
  for (const auto& entry : taskdock_resources::kTrayMenu1009) {
    TrayMenuItem item;
    item.command = entry.command;
    if (entry.command != 0) item.text = entry.text;
    items.push_back(std::move(item));
  }
  for (TrayMenuItem& item : items) item.isDefault = item.command == kCommandOpenMainApplication;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].command == 0) continue;
    // Items and table share the index, so nothing may be inserted, removed or sorted before this
    // pass.
    std::string text = Lookup(loadText, taskdock_resources::kTrayMenu1009[i].key);
    if (!text.empty()) items[i].text = std::move(text);
  }
  for (TrayMenuItem& item : items) {
    if (item.command == kCommandStartStopTasks) {
      // Comes after the general lookup so that it wins: while running, a non-empty "strStopTasks"
      // replaces whatever the item's own key gave.
      std::string text = Lookup(loadText, running ? "strStopTasks" : "strStartTasks");
      if (!text.empty()) item.text = std::move(text);
    }
    if (item.command == kCommandToggleDropWindow) item.checked = dropWindowVisible;
  }
  return items;
}
