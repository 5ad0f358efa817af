// The drop window: the 24 x 30 always-on-top tile that is also the published window every other
// program finds by its text, and Taskdock's main window (it owns the program's message boxes). It
// owns the tray icon and the runner's one-second timer; each of its parts adds its handlers of
// Taskdock's messages to the window's table (drop_window_messages.cpp).
#pragma once

#include "platform/tray/tray_icon.h"
#include "platform/ui/system_window.h"
#include "shared_capture/target_gesture/target_gesture.h"
#include "task_manager/app/add_tasks_from_file.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ClipboardWatcher;
class QuickSaveHotKeys;
class TaskList;
class TaskRunner;

class DropWindow final : public QWidget {
  Q_OBJECT
 public:
  // What the drop window reaches outside itself. Empty functions do nothing.
  struct Services {
    std::function<std::string(const char* key)> loadText;  // localized text, "" when none
    std::function<void()> exit;                             // the exit sequence
    std::function<void(UINT command)> trayCommand;          // menu commands other than exit
    std::function<void(QPoint at)> showTrayMenu;
    // Start-up step 8: loads the automatic task file; empty: the list loads it itself.
    std::function<void()> loadAutomaticTasks;
    // Keeps a sender's hand-over (message 2126) before the sender is told it arrived; empty:
    // its tasks are appended to the list.
    KeepHandedOverTasks keepHandedOver;
    // Tasks failed since start, and the name of their log, for the tray tip.
    std::function<int()> failedCount;
    std::string failedLogName;
    // The end of a target gesture over a browser content window: that window's page is saved.
    std::function<void(HWND window)> savePageOfWindow;
  };

  // `owner` is the hidden main window; the tile is a tool window owned by it, so it gets no
  // taskbar entry. `taskbarCreated` is the registered message number of "TaskbarCreated".
  DropWindow(QWidget* owner, TaskList& tasks, TaskRunner* runner, UINT taskbarCreated,
             Services services);
  ~DropWindow() override;

  // Creation steps 1 to 12 of the drop window (quick save and the clipboard watcher join with
  // their own pieces).
  void Initialize(const std::string& settingsFile, const std::string& automaticTaskFile);

  HWND Handle() const { return window_.Handle(); }
  TrayIcon& Tray() { return *tray_; }
  // A notification beside the tray icon; nothing before the icon is there.
  void ShowTrayMessage(const std::string& title, const std::string& text) {
    if (tray_) tray_->ShowMessage(title, text);
  }
  int AnimationFrameIndex() const { return frameIndex_; }

  // Chooses the tray icon and tip from the list and the runner and updates the icon.
  void RefreshTray();
  // Shows or hides the tile; shown again it is topmost, without moving or activating.
  void SetTileVisible(bool visible);

 protected:
  // The tile's painting, mouse and opacity (drop_window_tile.cpp).
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The handlers of the tray, the runner's timer, the task list and the hand-over, and the
  // commands, each added to the window's message table.
  void AddMessageHandlers();
  void OnTrayCallback(LPARAM event);
  void OnTaskbarCreated();
  void OnTimer(WPARAM timerId);
  void OnCommand(UINT command);
  QIcon IconForNumber(int number) const;
  std::string Text(const char* key) const;

  TaskList& tasks_;
  TaskRunner* runner_;
  UINT taskbarCreated_;
  Services services_;
  std::unique_ptr<TrayIcon> tray_;
  std::vector<QIcon> animationIcons_;
  QIcon applicationIcon_;
  QIcon pausedIcon_;
  QIcon finishedIcon_;
  QPixmap background_;  // loaded at the first paint
  QPixmap dragCursorImage_;
  QCursor dragCursor_;
  std::unique_ptr<TargetGesture> gesture_;
  int frameIndex_ = 0;
  std::unique_ptr<QuickSaveHotKeys> quickSave_;
  std::unique_ptr<ClipboardWatcher> clipboardWatcher_;
  // Last: unpublished before the members its handlers use go.
  SystemWindow window_;
};
