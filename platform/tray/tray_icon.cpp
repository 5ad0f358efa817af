/*
 * Drives a QSystemTrayIcon and mirrors its state in plain fields. Clicks are translated to Windows
 * mouse messages for one callback, while a one-second timer polls for a tray host and reports its
 * return through the other. Add, Modify, Remove and ShowMessage update the fields and then write
 * them to the status file, so the file follows the latest change.
 */
#include "platform/tray/tray_icon.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QSystemTrayIcon>
#include <QTimer>

// The host's presence is recorded at construction, so a host that is already there does not count
// as one that came back at the first check.
TrayIcon::TrayIcon(std::function<void(UINT)> onEvent, std::function<void()> onHostBack)
    : onEvent_(std::move(onEvent)),
      onHostBack_(std::move(onHostBack)),
      icon_(std::make_unique<QSystemTrayIcon>()),
      hostTimer_(new QTimer(this)),
      hostAvailable_(QSystemTrayIcon::isSystemTrayAvailable()) {
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, this,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (!onEvent_) return;
                     switch (reason) {
                       case QSystemTrayIcon::Trigger: onEvent_(WM_LBUTTONDOWN); break;
                       case QSystemTrayIcon::DoubleClick: onEvent_(WM_LBUTTONDBLCLK); break;
                       case QSystemTrayIcon::Context: onEvent_(WM_RBUTTONDOWN); break;
                       default: break;
                     }
                   });
  hostTimer_->setInterval(1000);
  QObject::connect(hostTimer_, &QTimer::timeout, this, &TrayIcon::CheckHost);
  hostTimer_->start();
}

TrayIcon::~TrayIcon() {
  if (added_) icon_->hide();
}

void TrayIcon::Add(int iconNumber, const QIcon& icon, const std::string& tip) {
  iconNumber_ = iconNumber;
  tip_ = FitTrayTip(tip);
  icon_->setIcon(icon);
  icon_->setToolTip(QString::fromStdString(tip_));
  // Hiding first makes a repeated add register the icon with a new tray host.
  icon_->hide();
  icon_->show();
  added_ = true;
  ++addCount_;
  WriteStatus();
}

// The icon number stands for the picture: with the same number, a different `icon` is not applied.
// Comparisons use the cut tip, so two long tips that differ only after the cut count as equal and
// cause no update.
BOOL TrayIcon::Modify(int iconNumber, const QIcon& icon, const std::string& tip) {
  if (!added_) return FALSE;
  std::string fitted = FitTrayTip(tip);
  if (iconNumber != iconNumber_) icon_->setIcon(icon);
  if (fitted != tip_) icon_->setToolTip(QString::fromStdString(fitted));
  // Must be worked out before the fields are overwritten below, or nothing would ever seem
  // changed.
  const bool changed = iconNumber != iconNumber_ || fitted != tip_;
  iconNumber_ = iconNumber;
  tip_ = std::move(fitted);
  if (changed) WriteStatus();
  return TRUE;
}

void TrayIcon::Remove() {
  if (!added_) return;
  icon_->hide();
  added_ = false;
  WriteStatus();
}

void TrayIcon::ShowMessage(const std::string& title, const std::string& text) {
  constexpr int kShownMs = 15000;
  icon_->showMessage(QString::fromStdString(title), QString::fromStdString(text),
                     QSystemTrayIcon::Warning, kShownMs);
  ++messageCount_;
  // The record is kept to one line because the status file holds one key per line: title "T" with
  // text "a\r\nb" becomes "T | a | b".
  lastMessage_.clear();
  for (char c : title + "\n" + text) {
    if (c == '\n') lastMessage_ += " | ";
    else if (c != '\r') lastMessage_ += c;
  }
  WriteStatus();
}

// Only the step from absent to present calls back. The new state is stored first, so a nested
// check from the callback does not report the same return twice.
void TrayIcon::CheckHost() {
  const bool available = QSystemTrayIcon::isSystemTrayAvailable();
  const bool cameBack = available && !hostAvailable_;
  hostAvailable_ = available;
  if (cameBack && onHostBack_) onHostBack_();
}

void TrayIcon::WriteStatus() const {
  const QByteArray path = qgetenv("QBX_TRAY_STATUS_FILE");
  if (path.isEmpty()) return;
  // QSaveFile replaces the target at commit, so a process reading it meanwhile sees the old or the
  // new content, not a half-written one.
  QSaveFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::WriteOnly)) return;
  const std::string text = "[Tray]\nAdded=" + std::to_string(added_ ? 1 : 0) +
                           "\nIcon=" + std::to_string(iconNumber_) + "\nTip=" + tip_ +
                           "\nAddCount=" + std::to_string(addCount_) +
                           "\nMessageCount=" + std::to_string(messageCount_) +
                           "\nLastMessage=" + lastMessage_ + "\n";
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.commit();
}
