// Reading the clipboard for the watcher: "HTML Format" when offered, else plain text.
#pragma once

#include "platform/win_types.h"
#include "task_manager/clipboard_watcher/clipboard_content.h"

#include <optional>

// Nothing when the clipboard cannot be opened, offers neither format, or its block is empty.
std::optional<ClipboardContent> ReadClipboardContent(HWND window, UINT htmlFormat);
