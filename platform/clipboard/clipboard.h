// Reading the desktop's clipboard in the system's terms: open it, ask which formats it offers,
// take a format's data as a memory block, close it. On X11 the clipboard is the CLIPBOARD
// selection (PRIMARY, the mouse selection, is never read); each format is fetched from the
// selection's owner when asked for, waiting a bounded time for an answer, so an owner that hangs
// costs at most that long and never stops the caller for good.
//
// Formats: CF_TEXT is the owner's plain text in the system code page (UTF-8). A registered format
// (RegisterClipboardFormat) is the owner's data of the type with that name, unless a translator
// was set for it: then the translator builds the data from what the owner offers (the system's
// "HTML Format" from text/html and the page address, for instance).
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <optional>
#include <string>

class QMimeData;

using HGLOBAL = void*;
using HANDLE = void*;
using SIZE_T = std::size_t;

constexpr UINT CF_TEXT = 1;

// The number of the format named `name` (compared without regard to case), the same for the
// whole process; from 0xC000 up. 0 for an empty or null name.
UINT RegisterClipboardFormat(const char* name);

// Opens the clipboard for `owner` (which may be null) and takes note of what is on it now. Fails
// while the clipboard is already open.
BOOL OpenClipboard(HWND owner);
// Closes it; the blocks GetClipboardData gave are freed.
BOOL CloseClipboard();
// Whether the open clipboard offers `format`; FALSE when it is not open.
BOOL IsClipboardFormatAvailable(UINT format);
// The data of `format` as a block the clipboard owns until it is closed (text formats end with
// a zero byte, counted in its size); null when the format is not offered, the owner did not
// answer in time or the clipboard is not open.
HANDLE GetClipboardData(UINT format);

SIZE_T GlobalSize(HGLOBAL block);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);

// Builds the data of a registered format from the offered types; nothing when they do not allow
// it. Replaces any translator set for the format before.
using ClipboardTranslator = std::function<std::optional<std::string>(const QMimeData& offered)>;
void SetClipboardFormatTranslator(UINT format, ClipboardTranslator translator);

// How long one read of a type waits for the owner's answer, and for each further piece of a
// large answer. Tests shorten it.
void SetClipboardReadTimeout(int milliseconds);
int ClipboardReadTimeout();
