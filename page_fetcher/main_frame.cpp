#include "page_fetcher/main_frame.h"

#include <QCoreApplication>

CMainFrame::CMainFrame() : window_(*this, kFetchlingFrameText, "CMainFrame", SystemWindow::kMainWindow) {
  window_.OnMessage(WM_CLOSE, [this](WPARAM, LPARAM) {
    window_.Unpublish();
    QCoreApplication::quit();
    return 0;
  });
}
