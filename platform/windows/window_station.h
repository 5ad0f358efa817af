// The window station: every published window has a handle, a text and a class. Other processes
// find a window by its text and post it numbered messages with two parameters over a Unix-domain
// socket in the user's private runtime folder. In-process, posting is a queued Qt event and
// sending is a direct call, so post-versus-send order holds. Messages from other processes are
// dispatched on the thread that published the window (the UI thread), through its handler.
#pragma once

#include "platform/win_types.h"

#include <string>

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT WM_USER = 0x0400;

// Receives the messages of one published window.
class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Publishes a window of this process; the handle is unique across the user's processes.
HWND PublishWindow(MessageHandler* handler, const std::string& text, const std::string& className);
void UnpublishWindow(HWND window);
BOOL SetWindowText(HWND window, const char* text);
std::string GetWindowText(HWND window);
std::string GetClassName(HWND window);

// Posting to this handle reaches every published window of the user.
inline const HWND HWND_BROADCAST = HandleFromNumber(0xFFFF);

// Finds a window by class and text (either may be null for "any"), in any process of the user.
// A window whose process has died is not found.
HWND FindWindow(const char* className, const char* windowText);
BOOL IsWindow(HWND window);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// In-process: a direct call on the window's own thread. To another process: a request that waits
// for the handler's result for at most kSendMessageTimeoutMs and gives 0 when none came.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
constexpr int kSendMessageTimeoutMs = 10000;
// SendMessage that waits at most `timeoutMs` for the handler: TRUE and `*result` set when it
// answered in time, else FALSE (and `*result` 0). The flags are accepted for the callers' sake;
// a window whose thread hangs is given up when the time is over.
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                           UINT timeoutMs, LRESULT* result);
// The process id that owns a window, 0 if none.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
// Registered messages: the same name gives the same number (0xC000 and above) in every process.
UINT RegisterWindowMessage(const char* name);

// Window timers of a window of this process: WM_TIMER with the timer id as wParam, every
// `elapseMs` (10 ms at least). Setting an id again restarts it with the new period. Returns the
// id, 0 on failure.
std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT elapseMs);
// Stops the timer; a WM_TIMER of it still waiting in the queue is dropped too.
BOOL KillTimer(HWND window, std::uintptr_t id);

// Removes at most one pending posted message of this thread other than WM_QUIT and dispatches
// it; returns TRUE if one was dispatched. A WM_QUIT is never taken: it stays queued, so the
// thread's loop still ends on it once the caller returns to that loop.
BOOL PumpOneMessage();
