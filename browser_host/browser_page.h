// The host's page: script prompts and console messages of the document bridge (selection-start
// handlers, designers' mouse events) are answered by the bridge and never shown; others are the
// engine's usual ones.
#pragma once

#include <QWebEnginePage>

class BrowserPage final : public QWebEnginePage {
 public:
  BrowserPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

 protected:
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;
};
