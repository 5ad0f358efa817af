/*
 * Publishes the frame window and, on WM_CLOSE, runs the callback before withdrawing the window and
 * quitting the event loop.
 */
#include "page_fetcher/main_frame.h"

#include <QCoreApplication>

CMainFrame::CMainFrame(std::function<void()> beforeClose)
    : beforeClose_(std::move(beforeClose)),
      window_(*this, kFetchlingWindowText, "CMainFrame", SystemWindow::kMainWindow) {
  window_.OnMessage(WM_CLOSE, [this](WPARAM, LPARAM) {
    if (beforeClose_) beforeClose_();
    window_.Unpublish();
    QCoreApplication::quit();
    return 0;
  });
}
