// The book panel's toolbar: flat, with tool tips, images 4 to 8 of the book tree's strip, one
// pixel kept free at its left and right edges. Buttons in order: Open book, separator, Save web
// page (with a drop-down arrow), separator, New folder, Delete, Move. A click on a button sends
// its command to the panel's window; the save button's arrow asks the owner for the save menu.
#pragma once

#include "browser_toolbar/band_common/save_command_numbers.h"
#include "browser_toolbar/toolbar_band/toolbar_windows.h"

#include <QToolBar>

#include <map>

inline constexpr unsigned kCommandOpenBook = 32787;
inline constexpr unsigned kCommandNewFolder = 32782;
inline constexpr unsigned kCommandDelete = 32784;
inline constexpr unsigned kCommandMove = 32785;
inline constexpr unsigned kCommandRename = 32786;
inline constexpr unsigned kCommandRefresh = 32789;

class PanelToolbar final : public QToolBar {
 public:
  // `panel` receives the commands as WM_COMMAND; `owner` the drop-down of the save button.
  PanelToolbar(HWND panel, ToolbarWindowsOwner& owner, QWidget* parent);
  // The button of a command; null for a command without one.
  QToolButton* Button(unsigned command) const;
  // The height of one button.
  int ButtonHeight() const;

 private:
  std::map<unsigned, QToolButton*> buttons_;
};
