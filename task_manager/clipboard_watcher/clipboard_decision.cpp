/*
 * Sorts one piece of clipboard content into link, text, HTML or nothing, using only its kind, its
 * length and the settings passed in.
 */
#include "shared_capture/text_helpers/text_helpers.h"
#include "task_manager/clipboard_watcher/clipboard_content.h"
#include "task_manager/clipboard_watcher/view_clipboard_settings.h"

Collected DecideCollection(const ClipboardContent& content, const ViewClipboardSettings& settings) {
  const bool html = content.kind == ClipboardContent::Kind::kHtmlFormat;
  // With CollectLinks off, a plain-text link goes on to the size test and can still be taken as
  // text.
  if (settings.collectLinks && !html && IsLink(content.text.c_str())) return Collected::kLink;
  // The size compares as a signed number: a stored -1 takes every text.
  if (settings.collectText &&
      static_cast<long long>(content.text.size()) >= static_cast<long long>(settings.textMinSize))
    return html ? Collected::kHtml : Collected::kText;
  return Collected::kNothing;
}
