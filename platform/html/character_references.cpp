/*
 * Decodes character references in one pass from left to right and escapes attribute values. The
 * decoder cuts out the text between '&' and ';' and hands it to AppendReference, which either
 * appends the result or leaves the output untouched, so that the '&' can be copied as plain text.
 */
#include "platform/html/character_references.h"

#include <cstdint>

namespace {

// The code must be a valid code point, which AppendReference sees to before it calls. U+00A0 takes
// two bytes: 0xC0 | 2 gives C2, and 0x80 | 0x20 gives A0.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int DigitValue(char c, int base) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  // Turns away letters in a decimal number: 'a' has the value 10, which is not below base 10.
  return digit < base ? digit : -1;
}

// The code point of the digits of a numeric reference (after "&#" or "&#x"); false when they are
// not all digits of the base.
bool ParseNumber(std::string_view digits, int base, std::uint32_t& code) {
  if (digits.empty()) return false;
  code = 0;
  for (char c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return false;
    // Stops growing once the value is past U+10FFFF, so a long number cannot wrap round to a valid
    // code. The largest result, 0x10FFFF * 16 + 15, fits in 32 bits. The digits that follow are
    // still checked.
    if (code <= 0x10FFFF) code = code * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// Appends what the reference `name` (between '&' and ';') stands for; false when it is none we know.
bool AppendReference(std::string& out, std::string_view name) {
  if (!name.empty() && name[0] == '#') {
    std::string_view digits = name.substr(1);
    int base = 10;
    if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
      digits.remove_prefix(1);
      base = 16;
    }
    std::uint32_t code = 0;
    if (!ParseNumber(digits, base, code)) return false;
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    AppendUtf8(out, code);
    return true;
  }
  static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
  // Names are case-sensitive here, so "&AMP;" stays as written.
  for (const auto& [known, text] : kNamed) {
    if (name == known) {
      out += text;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  constexpr std::size_t kLongestReference = 10;  // "#x10FFFF" with room for leading zeros
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t semicolon = text.find(';', i + 1);
    // The length counts what lies between '&' and ';': "#x0010FFFF" has 10 characters and is
    // decoded, one more zero and it is kept as text.
    if (semicolon != std::string_view::npos && semicolon - i - 1 <= kLongestReference &&
        AppendReference(out, text.substr(i + 1, semicolon - i - 1))) {
      // Goes on after the semicolon and does not read the output again, so "&amp;lt;" becomes
      // "&lt;" and not "<".
      i = semicolon;
    } else {
      // Only the '&' is passed over. In "a & b &lt;" the first one finds the far semicolon and
      // fails, and the scan still reaches the real reference.
      out += '&';
    }
  }
  return out;
}

std::string EscapeAttributeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // Written as a number, which DecodeCharacterReferences reads back like the named ones.
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}
