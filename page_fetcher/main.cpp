// Fetchling: fetches the page of one task in a hidden browser page, has it saved, and writes
// Finished=1 into the fetch request file when it ends.
#include "page_fetcher/article_save.h"
#include "page_fetcher/fetch_end.h"
#include "page_fetcher/fetchling_view.h"
#include "page_fetcher/main_frame.h"
#include "platform/signals/ending_signals.h"
#include "shared_capture/fetch_request/fetch_request.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <unistd.h>

namespace {

void PrepareEnvironment() {
  // The browser engine refuses to run as root with its sandbox on; only then is it turned off.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Nothing is ever shown: without any display, run on the offscreen platform rather than fail
  // before Finished could be written.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

}  // namespace

int main(int argc, char** argv) {
  BlockEndingSignals();
  PrepareEnvironment();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const std::string requestFile = FetchRequestFile();
  FetchEnd end(requestFile);

  int code = 0;
  {
    // Before the browser engine starts its helper processes, which must not inherit the signals
    // held back. The notifier fires only inside the event loop, when the view is there.
    CFetchlingView* viewForSignals = nullptr;
    EndingSignalBridge closer([&viewForSignals] {
      if (viewForSignals) viewForSignals->RequestClose();
    });
    const FetchOutcome closedEarly{false, "Fetchling was closed before the page was saved"};
    CMainFrame frame([&end, &closedEarly] { end.Write(closedEarly); });
    CFetchlingView view(requestFile, frame.Handle(), &SaveWithArticleSaver, end);
    viewForSignals = &view;
    QTimer::singleShot(0, &view, [&] {
      view.FirstUpdate();
      frame.Window().SetText(kFetchlingWindowText);
    });
    code = app.exec();
  }
  // However the loop ended: Finished all the same (a no-op when the view or the frame wrote it).
  end.Write({false, "Fetchling ended before the page was saved"});
  return code;
}
