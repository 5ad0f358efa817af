#include "page_fetcher/fetch_address.h"

#include <QString>

std::optional<QUrl> LoadableAddress(const std::string& text, std::string* cause) {
  const QString typed = QString::fromStdString(text).trimmed();
  // With a scheme written out, the text must be an address as it stands: the tolerant reading
  // would turn "http://a b/" into a page on the host "http".
  const QUrl url = typed.contains("://") ? QUrl(typed) : QUrl::fromUserInput(typed);
  const QString scheme = url.scheme().toLower();
  std::string why;
  if (typed.isEmpty() || !url.isValid()) {
    why = "not an address";
  } else if (scheme != "http" && scheme != "https" && scheme != "file") {
    why = "the browser engine does not load " + scheme.toStdString() + ": addresses";
  } else if (scheme != "file" && url.host().isEmpty()) {
    why = "not an address: no host";
  }
  if (!why.empty()) {
    if (cause) *cause = why + " (" + text + ")";
    return std::nullopt;
  }
  return url;
}
