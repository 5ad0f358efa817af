// A window of the system: a Qt widget that is also a published platform window. One object does
// what every such window needs: publishes the widget with its text and class, gives it its handle,
// registers it as the handle's widget (so WidgetOfWindow answers, dialogs it owns are parented to
// it and its controls are found by number), and routes its numbered messages through a table that
// each part of the window adds its handlers to.
//
// Held as a member of the widget, declared last so that the window is unpublished before the
// widget's other members go:
//
//   class FrameWindow : public QWidget {
//     ...
//     SystemWindow window_{*this, "Quillbox_Fetchling", "CMainFrame", SystemWindow::kMainWindow};
//   };
//   window_.OnMessage(WM_CLOSE, [this](WPARAM, LPARAM) { close(); return 0; });
#pragma once

#include "platform/windows/window_station.h"

#include <QPointer>

#include <functional>
#include <map>
#include <string>

class QWidget;

class SystemWindow final : public MessageHandler {
 public:
  // A main window also owns the program's message boxes and file dialogs that name no owner.
  enum Role { kWindow, kMainWindow };
  using MessageFunction = std::function<LRESULT(WPARAM wParam, LPARAM lParam)>;
  using CommandFunction = std::function<void(UINT command)>;

  SystemWindow(QWidget& widget, const std::string& text, const std::string& className,
               Role role = kWindow);
  ~SystemWindow() override;
  SystemWindow(const SystemWindow&) = delete;
  SystemWindow& operator=(const SystemWindow&) = delete;

  // Null when the window station refused the window (or after Unpublish).
  HWND Handle() const { return handle_; }
  // The window's text in the window station (what FindWindow matches) and the widget's title.
  bool SetText(const std::string& text);
  // Ends the window before the object goes: no longer found, messages no longer delivered.
  void Unpublish();

  // The handler of one message number, replacing any earlier one; messages without a handler
  // answer 0. Message 0 (an unregistered registered message) is never added.
  void OnMessage(UINT message, MessageFunction handler);
  // The handler of one WM_COMMAND command (the low word of wParam), and of every command that has
  // none of its own. A WM_COMMAND handler set with OnMessage takes precedence over both.
  void OnCommand(UINT command, CommandFunction handler);
  void OnOtherCommands(CommandFunction handler);

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  QPointer<QWidget> widget_;
  Role role_;
  HWND handle_ = nullptr;
  std::map<UINT, MessageFunction> messages_;
  std::map<UINT, CommandFunction> commands_;
  CommandFunction otherCommands_;
};
