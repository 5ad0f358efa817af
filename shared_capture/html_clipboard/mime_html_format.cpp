/*
 * Turns a drag's or clipboard's MIME data into "HTML Format" text. The HTML is decoded first and
 * an empty one ends the work; then the source address types are tried in turn until one yields
 * text, and both go to BuildHtmlFormat.
 */
#include "shared_capture/html_clipboard/mime_html_format.h"

#include "shared_capture/html_clipboard/html_format.h"

#include <QByteArray>
#include <QMimeData>

#include <cctype>

namespace {

// Borrows the array's bytes without copying. The callers below pass temporaries, so the view may
// be used only within the same expression.
std::string_view View(const QByteArray& bytes) {
  return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// "http://host:port" as "http://host:port/"; an address with a path stays; anything that is not
// an http or https origin ("null" for pages without one) gives nothing.
std::string OriginAsAddress(std::string origin) {
  const std::size_t scheme = origin.find("://");
  if (scheme == std::string::npos) return {};
  std::string lower = origin.substr(0, scheme);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if ((lower != "http" && lower != "https") || origin.size() == scheme + 3) return {};
  // The search starts after the "://", whose own slashes would otherwise count as a path.
  if (origin.find('/', scheme + 3) == std::string::npos) origin += '/';
  return origin;
}

}  // namespace

std::optional<std::string> HtmlFormatFromMimeData(const QMimeData& mime) {
  if (!mime.hasFormat("text/html")) return std::nullopt;
  const std::string html = HtmlBytesToUtf8(View(mime.data("text/html")));
  if (html.empty()) return std::nullopt;
  std::string source;
  if (mime.hasFormat(kChromiumSourceUrlType)) {
    source = SourceAddressToUtf8(View(mime.data(kChromiumSourceUrlType)), false);
  }
  if (source.empty() && mime.hasFormat(kFirefoxSourceUrlType)) {
    source = SourceAddressToUtf8(View(mime.data(kFirefoxSourceUrlType)), true);
  }
  // Also reached when an earlier type was offered but decoded to nothing.
  if (source.empty() && mime.hasFormat(kChromiumDragOriginType)) {
    source = OriginAsAddress(SourceAddressToUtf8(View(mime.data(kChromiumDragOriginType)), false));
  }
  return BuildHtmlFormat(html, source);
}
