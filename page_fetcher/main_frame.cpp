#include "page_fetcher/main_frame.h"

#include <QCoreApplication>

CMainFrame::CMainFrame(std::function<void()> beforeClose) : beforeClose_(std::move(beforeClose)) {
  setWindowTitle(kFetchlingWindowText);
  handle_ = PublishWindow(this, kFetchlingWindowText, "CMainFrame");
}

CMainFrame::~CMainFrame() {
  if (handle_) UnpublishWindow(handle_);
}

LRESULT CMainFrame::HandleMessage(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) {
    if (beforeClose_) beforeClose_();
    if (handle_) UnpublishWindow(handle_);
    handle_ = nullptr;
    QCoreApplication::quit();
  }
  return 0;
}
