#include "browser_host/host_page.h"

#include "platform/html/capture/page_activity.h"
#include "platform/html/live/live_designers.h"
#include "platform/html/live/live_events.h"
#include "platform/ui/message_box.h"
#include "platform/ui/system_window.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

QString DialogTitle(const QUrl& origin) {
  const QString host = origin.host();
  return host.isEmpty() ? QString("The page says") : QString("The page at %1 says").arg(host);
}

// Answers WM_COMMAND IDOK and IDCANCEL and WM_CLOSE (as Cancel) as the dialog's buttons would.
void AnswerByMessages(SystemWindow& window, QDialog& dialog) {
  window.OnCommand(IDOK, [&dialog](UINT) { dialog.accept(); });
  window.OnCommand(IDCANCEL, [&dialog](UINT) { dialog.reject(); });
  window.OnMessage(WM_CLOSE, [&dialog](WPARAM, LPARAM) {
    dialog.reject();
    return 0;
  });
}

// A message box of the page: OK only, or OK and Cancel. True when answered with OK.
bool AskWithMessageBox(QWidget* owner, const QUrl& origin, const QString& message, bool withCancel) {
  QMessageBox box(QMessageBox::NoIcon, DialogTitle(origin), message,
                  withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, owner);
  box.setWindowModality(Qt::WindowModal);
  box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  SystemWindow window(box, DialogTitle(origin).toStdString(), kPageDialogClass);
  // QMessageBox answers exec() with the button clicked: the messages click the buttons.
  window.OnCommand(IDOK, [&box](UINT) { box.button(QMessageBox::Ok)->click(); });
  window.OnCommand(IDCANCEL, [&box, withCancel](UINT) {
    box.button(withCancel ? QMessageBox::Cancel : QMessageBox::Ok)->click();
  });
  window.OnMessage(WM_CLOSE, [&box, withCancel](WPARAM, LPARAM) {
    box.button(withCancel ? QMessageBox::Cancel : QMessageBox::Ok)->click();
    return 0;
  });
  return box.exec() == QMessageBox::Ok;
}

}  // namespace

// Counts a dialog as open for as long as it is shown.
class HostPage::OpenDialog {
 public:
  explicit OpenDialog(HostPage& page) : page_(page) {
    ++page_.openDialogs_;
    page_.told_ = false;
  }
  ~OpenDialog() { --page_.openDialogs_; }
  OpenDialog(const OpenDialog&) = delete;
  OpenDialog& operator=(const OpenDialog&) = delete;

 private:
  HostPage& page_;
};

HostPage::HostPage(QWebEngineProfile* profile, QWidget* view)
    : QWebEnginePage(profile, view), view_(view) {
  // A save then scrolls the page through only when something of it waits for scrolling, instead
  // of every page that it cannot see into.
  qbx::capture::WatchPageActivity(*this);
}

bool HostPage::RefuseWhileDialogShown() {
  if (!ShowsDialog()) return false;
  if (!told_) {
    told_ = true;
    MessageBox(nullptr, kPageWaitsForDialogText, "Quillbox Browser", MB_OK | MB_ICONINFORMATION);
  }
  return true;
}

void HostPage::javaScriptAlert(const QUrl& origin, const QString& message) {
  OpenDialog open(*this);
  AskWithMessageBox(Owner(), origin, message, false);
}

bool HostPage::javaScriptConfirm(const QUrl& origin, const QString& message) {
  OpenDialog open(*this);
  return AskWithMessageBox(Owner(), origin, message, true);
}

bool HostPage::javaScriptPrompt(const QUrl& origin, const QString& message,
                                const QString& defaultValue, QString* result) {
  // The live document's event handlers call back through prompts of their own: never shown.
  if (qbx::live::AnswerBridgePrompt(this, message, result)) return true;
  OpenDialog open(*this);
  QInputDialog dialog(Owner());
  dialog.setWindowTitle(DialogTitle(origin));
  dialog.setLabelText(message);
  dialog.setTextValue(defaultValue);
  dialog.setWindowModality(Qt::WindowModal);
  SystemWindow window(dialog, DialogTitle(origin).toStdString(), kPageDialogClass);
  AnswerByMessages(window, dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  if (result) *result = dialog.textValue();
  return true;
}

void HostPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                        int line, const QString& source) {
  if (qbx::live::AnswerBridgeConsoleMessage(this, message)) return;
  QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}
