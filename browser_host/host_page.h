// The page of the browser window. Its script dialogs (alert, confirm, prompt) are shown as the
// page's own modal dialogs, published in the window station with the dialog class "#32770", so
// other programs can find them and answer them (WM_COMMAND IDOK or IDCANCEL, WM_CLOSE). While
// one is open the page's scripts stand still, so nothing that needs the page can be answered:
// `ShowsDialog` tells the host to refuse such requests at once instead of waiting on a page
// that cannot answer.
#pragma once

#include <QWebEnginePage>

class QWidget;

inline constexpr char kPageDialogClass[] = "#32770";

class HostPage final : public QWebEnginePage {
 public:
  // `view` shows the page and owns its dialogs.
  HostPage(QWebEngineProfile* profile, QWidget* view);

  bool ShowsDialog() const { return openDialogs_ > 0; }
  // Whether the page is waiting for an answer in a dialog; the first time for each dialog the
  // person is told, in a message box, to answer it first.
  bool RefuseWhileDialogShown();

 protected:
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;
  // The document bridge's own messages (designers' mouse events) are its; others the engine's.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;

 private:
  class OpenDialog;
  QWidget* Owner() const { return view_; }
  QWidget* view_;
  int openDialogs_ = 0;
  bool told_ = false;
};

// What the person is told when the page is asked for while it shows a dialog.
inline constexpr char kPageWaitsForDialogText[] =
    "The page is waiting for an answer in its dialog. Answer the dialog, then try again.";
