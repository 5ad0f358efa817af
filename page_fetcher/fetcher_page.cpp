#include "page_fetcher/fetcher_page.h"

#include "platform/html/live/live_events.h"

#include <QAuthenticator>

FetcherPage::FetcherPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
  // Questions that would need a person: answered with "no" at once.
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
          });
  connect(this, &QWebEnginePage::authenticationRequired, this,
          [](const QUrl&, QAuthenticator* authenticator) { *authenticator = QAuthenticator(); });
  connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
          [](const QUrl&, QAuthenticator* authenticator, const QString&) {
            *authenticator = QAuthenticator();
          });
}

bool FetcherPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  emit beforeNavigate(url, isMainFrame);
  return true;
}

QWebEnginePage* FetcherPage::createWindow(WebWindowType) {
  emit newWindowRefused();
  return nullptr;
}

// Nothing is shown. An alert is answered OK (it returns at once); a confirm box, an OK/Cancel
// box, is answered Cancel (false); a prompt is answered Cancel (the script gets null).
void FetcherPage::javaScriptAlert(const QUrl&, const QString&) {}

bool FetcherPage::javaScriptConfirm(const QUrl&, const QString&) { return false; }

bool FetcherPage::javaScriptPrompt(const QUrl&, const QString& msg, const QString&,
                                   QString* result) {
  // The live document's own calls back from the page come as prompts with its marker.
  return qbx::live::AnswerBridgePrompt(this, msg, result);
}

void FetcherPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                           const QString&) {}

QStringList FetcherPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
  return {};
}
