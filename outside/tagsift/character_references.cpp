/*
 * Converts between plain attribute values and their form with character references. Decoding
 * copies text up to each '&' and lets DecodeOne try a reference there, with numeric ones written
 * out as UTF-8. Escaping works the other way and touches only '&' and the quotes that would end
 * the value.
 */
#include "outside/tagsift/character_references.h"

#include <array>
#include <utility>

namespace tagsift {
namespace {

void AppendUtf8(std::string& out, unsigned long code) {
  // Zero, surrogates and numbers past the Unicode range have no valid encoding here and become
  // U+FFFD, the replacement character.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: 0x20AC gives E2 82 AC.
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the reference at text[0] == '&' into `out`; returns the bytes used, 0 when none.
std::size_t DecodeOne(std::string_view text, std::string& out) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNamed{{
      {"&amp;", "&"},
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&quot;", "\""},
      {"&apos;", "'"},
      {"&nbsp;", "\xC2\xA0"},
  }};
  for (const auto& [name, replacement] : kNamed) {
    // Names match with exact case and need their ';'.
    if (text.starts_with(name)) {
      out += replacement;
      return name.size();
    }
  }
  if (!text.starts_with("&#")) return 0;
  const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
  std::size_t i = hex ? 3 : 2;
  const std::size_t digitsAt = i;
  unsigned long code = 0;
  for (; i < text.size(); ++i) {
    const int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) break;
    // Once past 0x10FFFF the number stops growing, so a long row of digits cannot overflow and
    // wrap to a valid character; AppendUtf8 then replaces it.
    if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + unsigned(digit);
  }
  // Without a digit or the closing ';' nothing was written to out, and the caller keeps the '&' as
  // text.
  if (i == digitsAt || i >= text.size() || text[i] != ';') return 0;
  AppendUtf8(out, code);
  return i + 1;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Copies the runs between '&' signs whole.
  std::size_t i = 0;
  for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', i)) {
    out.append(text.substr(i, amp - i));
    const std::size_t used = DecodeOne(text.substr(amp), out);
    if (used > 0) {
      // Continues behind the reference, so decoded text is not decoded again: "&amp;lt;" gives
      // "&lt;".
      i = amp + used;
    } else {
      out += '&';
      i = amp + 1;
    }
  }
  out.append(text.substr(i));
  return out;
}

std::string EscapeForAttribute(std::string_view value, char quote) {
  // '&' always, and the quotes the value may not hold. Runs between them are copied whole.
  const auto mustEscape = [quote](char c) {
    // Inside double quotes a single quote may stay, and the reverse; other quote values escape
    // both.
    return c == '&' || (c == '"' && quote != '\'') || (c == '\'' && quote != '"');
  };
  std::string out;
  out.reserve(value.size());
  std::size_t runBegin = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (!mustEscape(c)) continue;
    out.append(value.substr(runBegin, i - runBegin));
    out += c == '&' ? "&amp;" : c == '"' ? "&quot;" : "&#39;";
    runBegin = i + 1;
  }
  out.append(value.substr(runBegin));
  return out;
}

}  // namespace tagsift
