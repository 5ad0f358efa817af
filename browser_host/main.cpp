// The browser host: a browser for every day that hosts the bands registered for it (toolbars,
// explorer bars, desk bands). An address on the command line is opened first, else a blank page.
#include "browser_host/browser_frame.h"
#include "browser_host/browser_profile.h"
#include "platform/com/com_runtime.h"
#include "platform/html/capture/browser_engine.h"

#include <QApplication>
#include <QWebEngineProfile>

int main(int argc, char** argv) {
  qbx::capture::PrepareBrowserEngine();
  QApplication app(argc, argv);
  app.setApplicationName("Quillbox Browser");
  OleInitialize(nullptr);
  int code = 0;
  {
    QWebEngineProfile* profile = CreatePersistentProfile(&app);
    {
      BrowserFrame frame(profile);
      frame.LoadToolbars();
      frame.show();
      const QStringList arguments = app.arguments();
      frame.Navigate(arguments.size() > 1 ? arguments.at(1) : QString("about:blank"));
      code = app.exec();
    }
    delete profile;
  }
  OleUninitialize();
  return code;
}
