// What the watcher takes from the clipboard: the bytes up to the first zero, and the format they
// came in.
#pragma once

#include <string>

struct ClipboardContent {
  enum class Kind { kText, kHtmlFormat };
  std::string text;
  Kind kind = Kind::kText;
};

// What a clipboard change becomes.
enum class Collected { kNothing, kLink, kText, kHtml };

struct ViewClipboardSettings;

// The decision for content that is not the last one examined, first match wins: a link (plain
// text only, with CollectLinks), then text or HTML of at least TextMinSize bytes (for HTML the
// whole data, header included) with CollectText.
Collected DecideCollection(const ClipboardContent& content, const ViewClipboardSettings& settings);
