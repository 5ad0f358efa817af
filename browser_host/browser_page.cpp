/*
 * Offers each script prompt and console message to the document bridge first and hands to Qt's own
 * page only those the bridge does not take.
 */
#include "browser_host/browser_page.h"

#include "platform/html/live/live_designers.h"
#include "platform/html/live/live_events.h"

bool BrowserPage::javaScriptPrompt(const QUrl& origin, const QString& message,
                                   const QString& defaultValue, QString* result) {
  // Returning true tells the engine the prompt was accepted, and the script receives the text in
  // `result`.
  if (qbx::live::AnswerBridgePrompt(this, message, result)) return true;
  return QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                           int line, const QString& source) {
  if (qbx::live::AnswerBridgeConsoleMessage(this, message)) return;
  QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}
