#include "shared_capture/html_clipboard/mime_html_format.h"

#include "shared_capture/html_clipboard/html_format.h"

#include <QByteArray>
#include <QMimeData>

namespace {

std::string_view View(const QByteArray& bytes) {
  return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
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
  return BuildHtmlFormat(html, source);
}
