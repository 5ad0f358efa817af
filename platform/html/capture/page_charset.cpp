#include "platform/html/capture/page_charset.h"

#include "platform/html/capture/html_references.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <utility>

namespace qbx::capture {
namespace {

// Labels whose decoding in a browser reaches beyond the strict table of the same name. The
// engine writes the characters of the wider table with those bytes, so reading them back with
// the strict table would lose them.
QByteArray DecoderName(const QByteArray& charset) {
  static constexpr std::array<std::pair<const char*, const char*>, 10> kWider{{
      {"euc-kr", "windows-949"},
      {"ks_c_5601-1987", "windows-949"},
      {"gbk", "gb18030"},
      {"gb2312", "gb18030"},
      {"x-gbk", "gb18030"},
      {"big5", "Big5-HKSCS"},
      {"iso-8859-1", "windows-1252"},
      {"us-ascii", "windows-1252"},
      {"ascii", "windows-1252"},
      {"latin1", "windows-1252"},
  }};
  const QByteArray name = charset.trimmed().toLower();
  for (const auto& [label, decoder] : kWider)
    if (name == label) return decoder;
  return name;
}

// UTF-16 by its byte order mark, or by the zero bytes of text that starts with ASCII ('<' of
// markup, '@' of a rule, blanks); empty for anything else.
QByteArray Utf16ByItsBytes(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE")) return "utf-16le";
  if (bytes.startsWith("\xFE\xFF")) return "utf-16be";
  if (bytes.size() >= 4 && bytes[0] != '\0' && bytes[1] == '\0' && bytes[3] == '\0') return "utf-16le";
  if (bytes.size() >= 4 && bytes[0] == '\0' && bytes[1] != '\0' && bytes[2] == '\0') return "utf-16be";
  return {};
}

}  // namespace

bool IsUtf8Charset(const QByteArray& charset) {
  const QByteArray name = charset.trimmed().toLower();
  return name.isEmpty() || name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8";
}

QByteArray CharsetOfMarkup(const QByteArray& markup) {
  const QByteArray utf16 = Utf16ByItsBytes(markup);
  return utf16.isEmpty() ? MetaCharset(markup) : utf16;
}

QByteArray CharsetOfStyleSheet(const QByteArray& css) {
  const QByteArray utf16 = Utf16ByItsBytes(css);
  if (!utf16.isEmpty()) return utf16;
  // The rule is matched as bytes: it is ASCII in every other charset a sheet may name in it.
  static const QRegularExpression kCharsetRule(R"re(^(?:\xEF\xBB\xBF)?@charset "([^"]*)";)re");
  const QRegularExpressionMatch rule = kCharsetRule.match(QString::fromLatin1(css.left(128)));
  return rule.hasMatch() ? rule.captured(1).toLatin1() : QByteArray();
}

bool IsValidUtf8(const QByteArray& bytes) {
  // By hand: the decoder's error flag misses errors that follow plain ASCII.
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto* end = at + bytes.size();
  while (at < end) {
    const unsigned char lead = *at++;
    if (lead < 0x80) continue;
    int more = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3, code = lead & 0x07;
    } else {
      return false;
    }
    if (end - at < more) return false;
    for (int i = 0; i < more; ++i, ++at) {
      if ((*at & 0xC0) != 0x80) return false;
      code = (code << 6) | (*at & 0x3F);
    }
    const bool overlong = (more == 2 && code < 0x800) || (more == 3 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
  }
  return true;
}

QByteArray DecodeToUtf8(const QByteArray& bytes, const QByteArray& charset) {
  if (IsUtf8Charset(charset)) return bytes;
  QStringDecoder decoder(DecoderName(charset).constData());
  if (!decoder.isValid()) return bytes;
  QString text = decoder.decode(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // The legacy decoders mark an invalid sequence with U+001A; a browser shows U+FFFD there. Only
  // when no byte 0x1A was there that could stand for itself.
  if (decoder.hasError() && !bytes.contains('\x1A')) text.replace(QChar(0x1A), QChar(0xFFFD));
  return text.toUtf8();
}

QByteArray DeclareUtf8InMarkup(const QByteArray& markup) {
  return RewriteHtmlReferences(
      markup, [](const QByteArray&) { return std::nullopt; },
      {.dropBaseElements = false, .declareUtf8 = true});
}

QByteArray DeclareUtf8InStyleSheet(const QByteArray& css) {
  static const QRegularExpression kCharsetRule(R"re(^(\x{FEFF})?@charset\s+("[^"]*"|'[^']*')\s*;)re");
  QString text = QString::fromUtf8(css);
  const QRegularExpressionMatch rule = kCharsetRule.match(text);
  if (!rule.hasMatch()) return css;
  return text.replace(rule.capturedStart(), rule.capturedLength(), "@charset \"utf-8\";").toUtf8();
}

}  // namespace qbx::capture
