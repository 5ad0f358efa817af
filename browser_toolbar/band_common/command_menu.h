// A menu of a band made from its resource template: each item carries its command number
// as data and shows the command's localized text, or the resource text when that is empty.
#pragma once

#include "resources/quillbox_express/menus_panel.h"

#include <QMenu>

#include <span>

class CommandMenu final : public QMenu {
 public:
  CommandMenu(std::span<const quillbox_express_resources::MenuItemTemplate> items, int number,
              QWidget* parent = nullptr);
  QAction* Item(unsigned command) const;
  // Enables an item, or disables and greys it.
  void Enable(unsigned command, bool enabled);
};
