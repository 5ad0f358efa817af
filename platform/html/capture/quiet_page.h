// A page for loading without anyone watching: script dialogs are answered without showing
// anything (an alert is acknowledged, a yes/no question answered No, a prompt cancelled), no new
// window is ever opened, and script errors are not reported. What the page asked is kept, so a
// caller can tell what happened.
#pragma once

#include <QStringList>
#include <QWebEnginePage>

namespace qbx::capture {

class QuietPage final : public QWebEnginePage {
 public:
  explicit QuietPage(QWebEngineProfile* profile, QObject* parent = nullptr);

  // "alert: text", "confirm: text", "prompt: text", "window" (a window the page tried to open).
  const QStringList& Answered() const { return answered_; }

 protected:
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;

 private:
  QStringList answered_;
};

}  // namespace qbx::capture
