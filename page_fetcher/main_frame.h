// CMainFrame: Fetchling's frame window. Published with the text "Quillbox_Fetchling"
// (kFetchlingWindowText, by which Taskdock tells that a Fetchling runs) and never shown; WM_CLOSE
// ends the program.
#pragma once

#include "platform/windows/window_station.h"
#include "shared_capture/fetch_request/fetch_request.h"

#include <QWidget>

#include <functional>

class CMainFrame final : public QWidget, public MessageHandler {
 public:
  // `beforeClose` runs on WM_CLOSE while the frame is still published: Taskdock takes a frame
  // gone without Finished for a Fetchling that died.
  explicit CMainFrame(std::function<void()> beforeClose = {});
  ~CMainFrame() override;

  HWND Handle() const { return handle_; }
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::function<void()> beforeClose_;
  HWND handle_ = nullptr;
};
