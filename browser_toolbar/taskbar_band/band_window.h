// The taskbar band's window (dialog 1002): it paints the background bitmap 1003 inside its
// border and the drag cursor's image on the target square; a press on the square starts the
// target gesture onto a browser page area, whose page is saved at the release; links, text and
// HTML dropped on it become tasks in Taskdock; a double click opens the main application (or the
// web site) and its context menu 1009 offers that and the help.
#pragma once

#include "shared_capture/target_gesture/target_gesture.h"

#include <QCursor>
#include <QMenu>
#include <QObject>
#include <QPixmap>

#include <QPointer>

#include <functional>

class BandDialog;
class QWidget;

class TaskbarBandWindow final : public QObject {
 public:
  // What the window's actions reach outside the band; each empty one is the real action.
  struct Actions {
    std::function<void(HWND contentWindow)> savePageOfWindow;  // SavePageOfWindow
    std::function<void()> openMainApplicationOrWebSite;        // the save commands' own
    std::function<void()> openHelp;                            // OpenHelp
  };

  // Takes over `dialog`'s painting, mouse, size changes and commands 32771 and 57670, and
  // registers the drop target for it. Lives as long as the dialog.
  TaskbarBandWindow(BandDialog& dialog, Actions actions = {});
  ~TaskbarBandWindow() override;

  bool GestureRunning() const { return gesture_.Running(); }
  // Loaded at the first context menu.
  QMenu* ContextMenu() const { return menu_; }
  void OnCommand(unsigned command);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint();
  void Press(const class QMouseEvent& event);
  void Move(const QMouseEvent& event);
  void Release(const QMouseEvent& event);
  void ShowContextMenu(QPoint screenPosition);

  BandDialog& dialog_;
  Actions actions_;
  TargetGesture gesture_;
  QPixmap background_;  // loaded at the first paint and kept
  bool backgroundLoaded_ = false;
  QPixmap dragCursorImage_;
  QCursor dragCursor_;
  QPointer<QMenu> menu_;  // owned by the dialog
  int lastWidth_ = 0;
};
