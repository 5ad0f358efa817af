// The hidden browser page of Fetchling: reports main-frame navigations, answers the page's
// script dialogs silently, keeps script errors to itself and opens no new windows.
#pragma once

#include <QWebEnginePage>

class FetcherPage final : public QWebEnginePage {
  Q_OBJECT

 public:
  explicit FetcherPage(QWebEngineProfile* profile, QObject* parent = nullptr);

 signals:
  // A navigation is about to start in the main frame or in a frame of the page.
  void beforeNavigate(const QUrl& url, bool isMainFrame);
  // The page asked for a new window; it was refused.
  void newWindowRefused();

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                        const QString& defaultValue, QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int lineNumber, const QString& sourceID) override;
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                          const QStringList& acceptedMimeTypes) override;
};
