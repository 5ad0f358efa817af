// CMainFrame: Fetchling's frame window and main window. Published with the text
// "Quillbox_Fetchling" and never shown; WM_CLOSE ends the program.
#pragma once

#include "platform/ui/system_window.h"

#include <QWidget>

inline constexpr char kFetchlingFrameText[] = "Quillbox_Fetchling";

class CMainFrame final : public QWidget {
 public:
  CMainFrame();

  HWND Handle() const { return window_.Handle(); }
  SystemWindow& Window() { return window_; }

 private:
  SystemWindow window_;
};
