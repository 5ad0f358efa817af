#include "shared_capture/html_clipboard/html_format.h"

#include "shared_capture/text_helpers/text_helpers.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kStartMarker[] = "<!--StartFragment-->";
constexpr char kEndMarker[] = "<!--EndFragment-->";

// Where the fragment of a full document lies: after the '>' of the first <body ...> tag and
// before the last "</body"; nothing when the text has no such pair or does not begin with
// markup (the HTML of this layout begins at its first '<').
bool FindBodyContent(const std::string& html, std::size_t& begin, std::size_t& end) {
  if (html.empty() || html[0] != '<') return false;
  const char* body = FindNoCase(html.c_str(), "<body");
  if (body == nullptr) return false;
  const std::size_t bodyAt = body - html.c_str();
  const std::size_t close = html.find('>', bodyAt);
  if (close == std::string::npos) return false;
  std::size_t last = std::string::npos;
  for (const char* at = html.c_str() + close; (at = FindNoCase(at, "</body")) != nullptr; ++at) {
    last = at - html.c_str();
  }
  if (last == std::string::npos) return false;
  begin = close + 1;
  end = last;
  return true;
}

std::string Offset(std::size_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%010zu", value);
  return text;
}

}  // namespace

std::string BuildHtmlFormat(std::string_view html, std::string_view sourceUrl) {
  std::string text;
  text.reserve(html.size());
  for (char c : html) {
    if (c != '\0') text += c;
  }
  std::string address;
  for (char c : sourceUrl.substr(0, sourceUrl.find_first_of("\r\n"))) {
    if (c == '<') {
      address += "%3C";
    } else if (c == '>') {
      address += "%3E";
    } else if (c == '"') {
      address += "%22";
    } else if (c != '\0') {
      address += c;
    }
  }

  const std::size_t firstNonBlank = text.find_first_not_of(" \t\r\n");
  if (firstNonBlank != std::string::npos && text[firstNonBlank] == '<') text.erase(0, firstNonBlank);

  std::string body;
  std::size_t fragmentBegin = 0;
  std::size_t fragmentEnd = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
  if (FindBodyContent(text, begin, end)) {
    body = text.substr(0, begin) + kStartMarker;
    fragmentBegin = body.size();
    body += text.substr(begin, end - begin);
    fragmentEnd = body.size();
    body += kEndMarker + text.substr(end);
  } else {
    body = std::string("<html>\r\n<body>\r\n") + kStartMarker;
    fragmentBegin = body.size();
    body += text;
    fragmentEnd = body.size();
    body += std::string(kEndMarker) + "\r\n</body>\r\n</html>";
  }

  // Every offset has ten digits, so the header's length is known before the values are.
  // Written even when empty: readers take the first "SourceURL:" of the data, which must not be
  // one that the page's own text happens to hold.
  const std::string sourceLine = "SourceURL:" + address + "\r\n";
  const std::size_t headerLength = std::strlen("Version:0.9\r\n") +
                                   4 * std::strlen("0000000000\r\n") + std::strlen("StartHTML:") +
                                   std::strlen("EndHTML:") + std::strlen("StartFragment:") +
                                   std::strlen("EndFragment:") + sourceLine.size();
  std::string data = "Version:0.9\r\n";
  data += "StartHTML:" + Offset(headerLength) + "\r\n";
  data += "EndHTML:" + Offset(headerLength + body.size()) + "\r\n";
  data += "StartFragment:" + Offset(headerLength + fragmentBegin) + "\r\n";
  data += "EndFragment:" + Offset(headerLength + fragmentEnd) + "\r\n";
  data += sourceLine;
  data += body;
  return data;
}
