// Message boxes. Every message box of the system goes through here, so that a test can answer
// it and read its text instead of blocking: a hook set in-process, or, for tests that drive the
// real programs, the environment variable QBX_MESSAGE_BOX_LOG naming a file to which each box's
// caption and text are appended (one record per box) and which answers it with its default.
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <string>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFMASK = 0xF00;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;

// Installs a hook that answers every box in this process; returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
// The hook first; else, with QBX_MESSAGE_BOX_LOG set, a record in that file (message_box_log.h)
// and the type's default button; else a real modal box. 0 when no box could be shown (no
// QApplication).
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
// The answer of the type's default button (MB_DEFBUTTON1..3 among its buttons).
int DefaultButtonOf(UINT type);
