// "HTML Format" data from what a drag or the clipboard offers on Linux.
#pragma once

#include <optional>
#include <string>

class QMimeData;

// Source-address types that browsers put beside text/html.
inline constexpr char kChromiumSourceUrlType[] = "chromium/x-source-url";
inline constexpr char kFirefoxSourceUrlType[] = "text/x-moz-url-priv";

// The "HTML Format" data built from the offered text/html and the first non-empty source
// address (Chromium's type first, then Firefox's); nothing when no text/html is offered or it is
// empty.
std::optional<std::string> HtmlFormatFromMimeData(const QMimeData& mime);
