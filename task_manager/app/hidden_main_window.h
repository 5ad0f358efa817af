// The hidden main window: created first, centred, never shown. It owns the drop window so that
// the tile gets no taskbar entry; destroying it ends the program.
#pragma once

#include <QWidget>

class HiddenMainWindow final : public QWidget {
  Q_OBJECT
 public:
  HiddenMainWindow();
};
