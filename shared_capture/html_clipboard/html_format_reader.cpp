/*
 * Reads back the header offsets of "HTML Format" data and turns the bytes browsers offer into
 * UTF-8. The two decoders share the UTF-16 conversion and the trimming of zeros;
 * SourceAddressToUtf8 falls back on HtmlBytesToUtf8 when it finds no UTF-16, then cuts the result
 * to one line.
 */
#include "shared_capture/html_clipboard/html_format.h"

#include <QString>

#include <cerrno>
#include <cstdlib>

namespace {

long long ReadOffset(std::string_view data, std::string_view name) {
  // Only the header, which ends where the HTML begins.
  const std::string_view header = data.substr(0, data.find('<'));
  for (std::size_t at = 0; at < header.size();) {
    std::size_t lineEnd = header.find('\n', at);
    if (lineEnd == std::string_view::npos) lineEnd = header.size();
    std::string_view line = header.substr(at, lineEnd - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The size test makes the character after the name safe to index, and the colon there rules
    // out longer names with the same beginning. The first matching line decides, even when its
    // value is malformed.
    if (line.size() > name.size() && line.substr(0, name.size()) == name &&
        line[name.size()] == ':') {
      const std::string value(line.substr(name.size() + 1));
      // strtoll would accept blanks, a sign or trailing text, so only plain digits get through;
      // "-1" therefore gives -1 by this path.
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return -1;
      // strtoll reports overflow through errno but never clears it, so an older error must be
      // wiped first.
      errno = 0;
      const long long number = std::strtoll(value.c_str(), nullptr, 10);
      return errno == 0 ? number : -1;
    }
    at = lineEnd + 1;
  }
  return -1;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size() / 2));
  // An odd last byte is dropped. Surrogate halves go in one after the other and are joined when
  // the whole text is converted.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    text += QChar(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  return text.toStdString();
}

std::string_view WithoutTrailingZeros(std::string_view bytes) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  return bytes;
}

bool LooksLikeUtf16Le(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  std::size_t zerosAtOdd = 0;
  for (std::size_t i = 1; i < bytes.size(); i += 2) {
    if (bytes[i] == '\0') ++zerosAtOdd;
  }
  // True when at least half of the byte pairs have a zero second byte: 20 bytes make 10 pairs, so
  // 5 zeros are enough and 4 are not.
  return zerosAtOdd * 2 >= bytes.size() / 2;
}

}  // namespace

HtmlFormatOffsets ReadHtmlFormatOffsets(std::string_view data) {
  return {ReadOffset(data, "StartHTML"), ReadOffset(data, "EndHTML"),
          ReadOffset(data, "StartFragment"), ReadOffset(data, "EndFragment")};
}

std::string HtmlBytesToUtf8(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    // Zeros are trimmed after decoding, because a little-endian '>' is 3E 00 and trimming the raw
    // bytes would split it. The copy into std::string must stay in this expression, as the view
    // points into a temporary.
    return std::string(WithoutTrailingZeros(Utf16ToUtf8(bytes.substr(2), false)));
  }
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
    return std::string(WithoutTrailingZeros(Utf16ToUtf8(bytes.substr(2), true)));
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return std::string(WithoutTrailingZeros(bytes));
}

std::string SourceAddressToUtf8(std::string_view bytes, bool mayBeUtf16) {
  std::string text;
  if (mayBeUtf16 && bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    text = Utf16ToUtf8(bytes.substr(2), false);
  } else if (mayBeUtf16 && LooksLikeUtf16Le(bytes)) {
    text = Utf16ToUtf8(bytes, false);
  } else {
    text = HtmlBytesToUtf8(bytes);
  }
  // The explicit length 3 keeps the zero byte in the set; without it the literal would end before
  // that byte.
  const std::size_t lineBreak = text.find_first_of(std::string_view("\r\n\0", 3));
  if (lineBreak != std::string::npos) text.resize(lineBreak);
  return text;
}
