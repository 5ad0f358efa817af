// The "HTML Format" layout of the system clipboard: a header of "name:value" lines (Version,
// the byte offsets of the HTML and of the fragment, SourceURL) followed by the HTML, all UTF-8.
// On Linux, drags and the clipboard carry text/html and the source address as separate types;
// these functions build the layout from them so the capture paths read what they expect.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// "HTML Format" data for `html` (UTF-8). A text that begins with markup (after blanks, which
// go) and has a <body> element gets the fragment markers inside it; any other text is the
// fragment itself and is wrapped in <html><body>.
// `sourceUrl` is cut at its first line break (so it cannot add header lines), its '<', '>' and
// '"' are percent-encoded (so the first '<' of the data is the HTML's). The SourceURL line is
// written even for an empty address, so that a "SourceURL:" in the page's text is never taken
// for it. Embedded zero bytes in `html` are dropped (readers of the
// format stop at the first one).
std::string BuildHtmlFormat(std::string_view html, std::string_view sourceUrl);

// The offsets of the header, as read back; -1 for a line that is missing or not a number.
struct HtmlFormatOffsets {
  long long startHtml = -1;
  long long endHtml = -1;
  long long startFragment = -1;
  long long endFragment = -1;
};
HtmlFormatOffsets ReadHtmlFormatOffsets(std::string_view data);

// text/html bytes as a browser offers them, as UTF-8: a UTF-16 (little or big endian) or UTF-8
// byte-order mark decides; without one the bytes are taken as UTF-8. Trailing zero bytes go.
std::string HtmlBytesToUtf8(std::string_view bytes);

// The first line of a source-address type's bytes, as UTF-8. `mayBeUtf16`: the bytes may be
// UTF-16LE (Firefox's text/x-moz-url-priv), told apart from UTF-8 by a byte-order mark or by
// zero bytes at odd positions.
std::string SourceAddressToUtf8(std::string_view bytes, bool mayBeUtf16);
