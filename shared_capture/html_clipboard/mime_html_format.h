// "HTML Format" data from what a drag or the clipboard offers on Linux.
#pragma once

#include <optional>
#include <string>

class QMimeData;

// Source-address types that browsers put beside text/html.
inline constexpr char kChromiumSourceUrlType[] = "chromium/x-source-url";
inline constexpr char kFirefoxSourceUrlType[] = "text/x-moz-url-priv";
// Chromium's drags carry no page address, only the origin of the page they started in.
inline constexpr char kChromiumDragOriginType[] = "chromium/x-renderer-taint";

// The "HTML Format" data built from the offered text/html and the first non-empty source
// address: Chromium's, then Firefox's, then (for Chromium's drags) the http or https origin of
// the page as the address of its top folder. Nothing when no text/html is offered or it is empty.
std::optional<std::string> HtmlFormatFromMimeData(const QMimeData& mime);
