// CMainFrame: Fetchling's frame window and main window. Published with the text
// "Quillbox_Fetchling" (kFetchlingWindowText, by which Taskdock tells that a Fetchling runs) and
// never shown; WM_CLOSE ends the program.
#pragma once

#include "platform/ui/system_window.h"
#include "shared_capture/fetch_request/fetch_request.h"

#include <QWidget>

#include <functional>

class CMainFrame final : public QWidget {
 public:
  // `beforeClose` runs on WM_CLOSE while the frame is still published: Taskdock takes a frame
  // gone without Finished for a Fetchling that died.
  explicit CMainFrame(std::function<void()> beforeClose = {});

  HWND Handle() const { return window_.Handle(); }
  SystemWindow& Window() { return window_; }

 private:
  std::function<void()> beforeClose_;
  SystemWindow window_;
};
