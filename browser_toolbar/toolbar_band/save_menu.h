// The Save menu (menu 1028, its first pop-up) of the toolbar's drop-down button: the items with
// their resource texts, their localized texts, and their states at each drop-down.
#pragma once

#include "browser_toolbar/band_common/save_command_numbers.h"

#include <QMenu>

#include <string>

inline constexpr unsigned kCommandLaunchQuillbox = 32771;
inline constexpr unsigned kCommandHandTool = 32791;
inline constexpr unsigned kCommandBlockFlash = 32792;
inline constexpr unsigned kCommandBlockGif = 32793;

struct SaveMenuState {
  bool mainApplication = false;  // the main application is installed
  bool selection = false;        // the page has a non-empty text selection
  bool handTool = false;
  bool blockFlash = false;
  bool blockGif = false;
};

// Menu 1028 with its resource texts, each replaced by the command's localized text when that is
// not empty. Each action carries its command number as data.
class SaveMenu final : public QMenu {
 public:
  explicit SaveMenu(QWidget* parent = nullptr);
  // Enables, greys and checks the items for the state at this drop-down.
  void Prepare(const SaveMenuState& state);
  QAction* Item(unsigned command) const;
};
