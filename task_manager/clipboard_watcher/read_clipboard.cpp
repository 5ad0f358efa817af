/*
 * Copies one clipboard block into a ClipboardContent, closing the clipboard on each return path
 * that follows a successful open.
 */
#include "task_manager/clipboard_watcher/read_clipboard.h"

#include "platform/clipboard/clipboard.h"

#include <cstring>

std::optional<ClipboardContent> ReadClipboardContent(HWND window, UINT htmlFormat) {
  if (!OpenClipboard(window)) return std::nullopt;
  ClipboardContent content;
  HANDLE block = nullptr;
  // An htmlFormat of 0 skips this branch, and plain text is still tried.
  if (htmlFormat != 0 && IsClipboardFormatAvailable(htmlFormat)) {
    block = GetClipboardData(htmlFormat);
    content.kind = ClipboardContent::Kind::kHtmlFormat;
  } else if (IsClipboardFormatAvailable(CF_TEXT)) {
    block = GetClipboardData(CF_TEXT);
    content.kind = ClipboardContent::Kind::kText;
  } else {
    CloseClipboard();
    return std::nullopt;
  }
  bool taken = false;
  if (const SIZE_T size = GlobalSize(block); size > 0) {
    if (const void* bytes = GlobalLock(block)) {
      const char* text = static_cast<const char*>(bytes);
      // The block's size bounds the search, so a block without a zero byte is taken whole. One
      // that starts with a zero gives empty text, not nullopt.
      content.text.assign(text, strnlen(text, size));  // up to the first zero byte
      taken = true;
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  if (!taken) return std::nullopt;
  return content;
}
