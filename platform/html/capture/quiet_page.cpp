/*
 * Answers the engine's requests for dialogs and windows at once, so that no script waits for a
 * person, and notes them in answered_ in the order they came.
 */
#include "platform/html/capture/quiet_page.h"

namespace qbx::capture {

QuietPage::QuietPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

void QuietPage::javaScriptAlert(const QUrl&, const QString& message) {
  answered_.append("alert: " + message);
}

bool QuietPage::javaScriptConfirm(const QUrl&, const QString& message) {
  answered_.append("confirm: " + message);
  return false;
}

bool QuietPage::javaScriptPrompt(const QUrl&, const QString& message, const QString&, QString*) {
  answered_.append("prompt: " + message);
  // The result text is left alone: false means cancelled, and the script receives null.
  return false;
}

QWebEnginePage* QuietPage::createWindow(WebWindowType) {
  answered_.append("window");
  return nullptr;
}

void QuietPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                         const QString&) {}

}  // namespace qbx::capture
