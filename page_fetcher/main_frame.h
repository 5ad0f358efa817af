// CMainFrame: Fetchling's frame window. Published with the text "Quillbox_Fetchling" and never
// shown; WM_CLOSE ends the program.
#pragma once

#include "platform/windows/window_station.h"
#include "shared_capture/fetch_request/fetch_request.h"

#include <QWidget>

// Its text, kFetchlingWindowText, tells Taskdock that a Fetchling runs.

class CMainFrame final : public QWidget, public MessageHandler {
 public:
  CMainFrame();
  ~CMainFrame() override;

  HWND Handle() const { return handle_; }
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  HWND handle_ = nullptr;
};
