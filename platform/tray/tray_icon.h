// The notification-area icon: a QSystemTrayIcon behind a small interface that keeps what the
// shell's notify-icon record holds (icon number, tip, whether it is added), so that the current
// state can be read back by tests in-process or, through QBX_TRAY_STATUS_FILE, by another process.
#pragma once

#include "platform/tray/tray_tip.h"
#include "platform/win_types.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSystemTrayIcon;
class QTimer;

// Mouse events of the tray callback message, with their Windows numbers.
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;

class TrayIcon final : public QObject {
  Q_OBJECT
 public:
  // `onEvent` receives the mouse event (WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN) when
  // the user clicks the icon; `onHostBack` is called when a tray host appears after none was
  // there (the stand-in for the shell's "TaskbarCreated" broadcast).
  TrayIcon(std::function<void(UINT)> onEvent, std::function<void()> onHostBack);
  ~TrayIcon() override;

  // NIM_ADD: shows the icon with the given icon and tip (cut with FitTrayTip). Adding again
  // re-adds it, as after the tray host came back.
  void Add(int iconNumber, const QIcon& icon, const std::string& tip);
  // NIM_MODIFY: changes icon and tip; ignored (FALSE) while the icon is not added.
  BOOL Modify(int iconNumber, const QIcon& icon, const std::string& tip);
  // NIM_DELETE.
  void Remove();
  // A notification beside the icon (a balloon) that closes by itself; nothing waits for it.
  void ShowMessage(const std::string& title, const std::string& text);

  bool IsAdded() const { return added_; }
  int IconNumber() const { return iconNumber_; }
  const std::string& Tip() const { return tip_; }
  int AddCount() const { return addCount_; }
  int MessageCount() const { return messageCount_; }
  const std::string& LastMessage() const { return lastMessage_; }

  // Checks whether a tray host appeared since the last check; called every second by a timer of
  // its own, public so that a test can drive it.
  void CheckHost();

 private:
  void WriteStatus() const;

  std::function<void(UINT)> onEvent_;
  std::function<void()> onHostBack_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  QTimer* hostTimer_ = nullptr;
  bool hostAvailable_ = false;
  bool added_ = false;
  int iconNumber_ = 0;
  std::string tip_;
  int addCount_ = 0;
  int messageCount_ = 0;
  std::string lastMessage_;  // title and text, line breaks as " | "
};
