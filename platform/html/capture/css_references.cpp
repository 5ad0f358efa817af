/*
 * Walks a style sheet once from left to right, copying text to the output and handing references
 * to the mapper. At each position it tries a comment, a quoted string and then url(, and copies a
 * single character when none fits. Comments and strings are taken whole, which keeps a url( inside
 * them untouched. References are unescaped before the mapper sees them and replacements go out
 * through Quoted, while a declined reference is copied byte for byte.
 */
#include "platform/html/capture/css_references.h"

#include <QString>

namespace qbx::capture {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// Bytes from 0x80 up are parts of UTF-8 characters, which CSS allows in names.
bool IsIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Undoes CSS escapes: "\" + up to six hex digits (+ one blank), or "\" + any other character.
QByteArray Unescape(const QByteArray& text) {
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    // "\26 B" gives "&B": the digits 26 make code 0x26, and the blank is dropped because it only
    // keeps B from being read as a third digit.
    qsizetype j = i + 1;
    uint code = 0;
    int digits = 0;
    while (j < text.size() && digits < 6 && isxdigit(static_cast<unsigned char>(text[j]))) {
      code = code * 16 + QByteArray(1, text[j]).toUInt(nullptr, 16);
      ++j;
      ++digits;
    }
    if (digits == 0) {
      out += text[j];
      i = j;
      continue;
    }
    if (j < text.size() && IsSpace(text[j])) ++j;
    const char32_t character = code == 0 || code > 0x10FFFF ? 0xFFFD : code;
    out += QString::fromUcs4(&character, 1).toUtf8();
    i = j - 1;
  }
  return out;
}

QByteArray Quoted(const QByteArray& text) {
  QByteArray out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // A raw newline would end the string. The blank after the escape keeps a following hex digit
    // from joining it.
    if (c == '\n') {
      out += "\\a ";
      continue;
    }
    out += c;
  }
  return out + '"';
}

// Reads a quoted string starting at the quote at `i`; answers the index after its closing quote.
qsizetype StringEnd(const QByteArray& css, qsizetype i) {
  const char quote = css[i];
  for (qsizetype j = i + 1; j < css.size(); ++j) {
    if (css[j] == '\\') {
      ++j;
      continue;
    }
    // An unescaped newline ends the string too, so one missing quote does not swallow the rest of
    // the sheet.
    if (css[j] == quote || css[j] == '\n') return j + 1;
  }
  return css.size();
}

bool PrecededByImport(const QByteArray& out) {
  qsizetype end = out.size();
  while (end > 0 && IsSpace(out[end - 1])) --end;
  // The character before the word is checked as well, so that a longer name ending in "@import"
  // does not match.
  return end >= 7 && out.mid(end - 7, 7).toLower() == "@import" &&
         (end == 7 || !IsIdentChar(out[end - 8]));
}

}  // namespace

QByteArray RewriteCssReferences(const QByteArray& css, const ReferenceMapper& map) {
  QByteArray out;
  out.reserve(css.size());
  qsizetype i = 0;
  while (i < css.size()) {
    const char c = css[i];
    if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      qsizetype end = css.indexOf("*/", i + 2);
      end = end < 0 ? css.size() : end + 2;
      out += css.mid(i, end - i);
      i = end;
      continue;
    }
    if (c == '"' || c == '\'') {
      const qsizetype end = StringEnd(css, i);
      const QByteArray literal = css.mid(i, end - i);
      std::optional<QByteArray> replacement;
      if (PrecededByImport(out) && literal.size() >= 2 && literal.back() == c)
        replacement = map(Unescape(literal.mid(1, literal.size() - 2)));
      out += replacement ? Quoted(*replacement) : literal;
      i = end;
      continue;
    }
    // The character before must not belong to a name, so "myurl(" is left alone.
    if ((c == 'u' || c == 'U') && (i == 0 || !IsIdentChar(css[i - 1])) &&
        css.mid(i, 4).toLower() == "url(") {
      qsizetype j = i + 4;
      while (j < css.size() && IsSpace(css[j])) ++j;
      QByteArray reference;
      qsizetype close = -1;
      if (j < css.size() && (css[j] == '"' || css[j] == '\'')) {
        const qsizetype end = StringEnd(css, j);
        // Drops both quotes: for "a.png" in quotes, end - j is 7 and 5 characters remain. The
        // lower bound of 0 covers a lone quote at the end of the sheet.
        reference = Unescape(css.mid(j + 1, std::max<qsizetype>(0, end - j - 2)));
        close = end;
        while (close < css.size() && IsSpace(css[close])) ++close;
        if (close >= css.size() || css[close] != ')') close = -1;
      } else {
        qsizetype end = j;
        while (end < css.size() && css[end] != ')') {
          // An escaped ")" belongs to the address. The extra step may carry end past the size,
          // which the test below treats as unclosed.
          if (css[end] == '\\') ++end;
          ++end;
        }
        if (end < css.size()) {
          reference = Unescape(css.mid(j, end - j).trimmed());
          close = end;
        }
      }
      // Without a closing parenthesis the mapper is not asked, and the text is copied on from the
      // "u" as ordinary characters.
      if (close >= 0) {
        const std::optional<QByteArray> replacement = map(reference);
        out += replacement ? "url(" + Quoted(*replacement) + ")" : css.mid(i, close + 1 - i);
        i = close + 1;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace qbx::capture
