/*
 * Copies markup while rewriting the references in its start tags, and finds the charset a page
 * declares. Both public functions search for '<', find a tag's end with TagEnd, split it with
 * ParseStartTag and step over comments and raw text, so that tag-like text in a script is not
 * taken for a tag. RewriteTag decodes the attribute values, asks the mapper and escapes what it
 * writes; a tag without edits is copied byte for byte. Style elements and style attributes go
 * through RewriteCssReferences with the same mapper.
 */
#include "platform/html/capture/html_references.h"

#include "platform/html/character_references.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace qbx::capture {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

QByteArray EscapeAttribute(const QByteArray& value) {
  return QByteArray::fromStdString(EscapeAttributeValue(value.toStdString()));
}

QByteArray DecodeAttributeValue(const QByteArray& value) {
  return QByteArray::fromStdString(DecodeCharacterReferences(value.toStdString()));
}

// The offsets let RewriteTag replace one attribute and leave the rest of the tag as written. They
// count from the tag's '<', not from the start of the markup.
struct Attribute {
  QByteArray name;         // lower case
  qsizetype start = 0;     // of the whole attribute (name) within the tag text
  qsizetype end = 0;       // after the whole attribute
  bool hasValue = false;
  QByteArray value;        // raw, quotes removed
};

struct Tag {
  QByteArray name;  // lower case
  QList<Attribute> attributes;
};

// Parses the start tag text `text` ("<name ...>" including both angle brackets).
Tag ParseStartTag(const QByteArray& text) {
  Tag tag;
  // Starts after the '<'. A slash ends the name too, so "<br/>" gives "br".
  qsizetype i = 1;
  while (i < text.size() && !IsSpace(text[i]) && text[i] != '>' && text[i] != '/') ++i;
  tag.name = text.mid(1, i - 1).toLower();
  const qsizetype limit = text.size() - 1;  // the closing '>'
  while (i < limit) {
    while (i < limit && (IsSpace(text[i]) || text[i] == '/')) ++i;
    if (i >= limit) break;
    Attribute attribute;
    attribute.start = i;
    // A slash ends an attribute name only right before the closing '>', so "<input disabled/>"
    // gives "disabled".
    while (i < limit && !IsSpace(text[i]) && text[i] != '=' && text[i] != '>' &&
           !(text[i] == '/' && i + 1 == limit))
      ++i;
    attribute.name = text.mid(attribute.start, i - attribute.start).toLower();
    // j looks ahead for '=' while i stays at the end of the name. In "a b=1" the attribute a
    // therefore ends before the blank, and an edit of it leaves the blank alone.
    qsizetype j = i;
    while (j < limit && IsSpace(text[j])) ++j;
    if (j < limit && text[j] == '=') {
      ++j;
      while (j < limit && IsSpace(text[j])) ++j;
      attribute.hasValue = true;
      if (j < limit && (text[j] == '"' || text[j] == '\'')) {
        const char quote = text[j];
        qsizetype close = text.indexOf(quote, j + 1);
        // Without a closing quote inside the tag, the value runs up to the final '>'.
        if (close < 0 || close > limit) close = limit;
        attribute.value = text.mid(j + 1, close - j - 1);
        i = std::min(close + 1, limit);
      } else {
        // Only a blank ends an unquoted value, so the slashes of an address such as img/a.png stay
        // in it.
        qsizetype end = j;
        while (end < limit && !IsSpace(text[end])) ++end;
        attribute.value = text.mid(j, end - j);
        i = end;
      }
    }
    attribute.end = i;
    // An empty name, as from a stray '=', is dropped. The step forward makes the loop end even
    // where nothing was consumed.
    if (attribute.name.isEmpty()) {
      ++i;
      continue;
    }
    tag.attributes.append(attribute);
  }
  return tag;
}

// Finds the '>' that ends the tag starting at `start`, skipping quoted attribute values.
qsizetype TagEnd(const QByteArray& markup, qsizetype start) {
  // Holds the quote that opened the current value, or 0 outside one, so the '>' in alt="a > b"
  // does not end the tag.
  char quote = 0;
  for (qsizetype i = start + 1; i < markup.size(); ++i) {
    const char c = markup[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      // Quotes only open a value right after '='.
      qsizetype k = i - 1;
      while (k > start && IsSpace(markup[k])) --k;
      // Elsewhere a quote is plain text: the apostrophe in "<p it's>" must not hide the '>' after
      // it.
      if (markup[k] == '=') quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return -1;
}

// Both names must be in lower case, as ParseStartTag gives them. href counts on link alone, so the
// targets of ordinary links never reach the mapper.
bool IsReferenceAttribute(const QByteArray& tag, const QByteArray& attribute) {
  if (attribute == "src" || attribute == "background" || attribute == "poster") return true;
  if (attribute == "href") return tag == "link";
  if (attribute == "data") return tag == "object";
  return false;
}

bool IsRawTextElement(const QByteArray& tag) {
  return tag == "script" || tag == "style" || tag == "textarea" || tag == "title" ||
         tag == "xmp" || tag == "noembed" || tag == "noframes" || tag == "iframe";
}

// Splits a srcset into (url, descriptors) candidates the way browsers read it.
QList<std::pair<QByteArray, QByteArray>> SrcsetCandidates(const QByteArray& srcset) {
  // "a.png 1x, b.png 2x" gives ("a.png", "1x") and ("b.png", "2x").
  QList<std::pair<QByteArray, QByteArray>> candidates;
  qsizetype i = 0;
  while (i < srcset.size()) {
    while (i < srcset.size() && (IsSpace(srcset[i]) || srcset[i] == ',')) ++i;
    if (i >= srcset.size()) break;
    qsizetype end = i;
    while (end < srcset.size() && !IsSpace(srcset[end])) ++end;
    QByteArray url = srcset.mid(i, end - i);
    i = end;
    QByteArray descriptors;
    // A comma at the end of the address closes a candidate that has no descriptor. Commas inside
    // it are kept, which data: addresses need.
    if (url.endsWith(',')) {
      while (url.endsWith(',')) url.chop(1);
    } else {
      int depth = 0;
      qsizetype d = i;
      // A comma within parentheses does not end the candidate, and a stray ")" cannot take the
      // depth below zero.
      while (d < srcset.size() && (depth > 0 || srcset[d] != ',')) {
        if (srcset[d] == '(') ++depth;
        if (srcset[d] == ')') depth = std::max(0, depth - 1);
        ++d;
      }
      descriptors = srcset.mid(i, d - i).trimmed();
      i = d;
    }
    if (!url.isEmpty()) candidates.append({url, descriptors});
  }
  return candidates;
}

// Searches the whole tag, since http-equiv may stand after the content attribute being looked at.
bool IsContentTypeMeta(const Tag& tag) {
  for (const Attribute& attribute : tag.attributes)
    if (attribute.name == "http-equiv" && attribute.value.trimmed().toLower() == "content-type")
      return true;
  return false;
}

// Where the charset parameter of a Content-Type value such as "text/html; charset=windows-1251"
// stands: from the "charset" to the end of its value (quotes included).
std::optional<std::pair<qsizetype, qsizetype>> CharsetParameter(const QByteArray& contentType) {
  // In "text/html; charset=windows-1251" the word starts at 11 and its value at 19, so the answer
  // is 11 and 31. Only the first "charset" is tried; without a '=' after it there is no parameter.
  const qsizetype at = contentType.toLower().indexOf("charset");
  if (at < 0) return std::nullopt;
  qsizetype i = at + 7;
  while (i < contentType.size() && IsSpace(contentType[i])) ++i;
  if (i >= contentType.size() || contentType[i] != '=') return std::nullopt;
  ++i;
  while (i < contentType.size() && IsSpace(contentType[i])) ++i;
  qsizetype end = i;
  while (end < contentType.size() && contentType[end] != ';' && !IsSpace(contentType[end])) ++end;
  return std::pair{at, end};
}

// Text around the parameter is kept: "text/html; charset=windows-1251" becomes "text/html;
// charset=utf-8". A value that names no charset gets none added.
std::optional<QByteArray> WithUtf8Charset(const QByteArray& contentType) {
  const auto parameter = CharsetParameter(contentType);
  if (!parameter) return std::nullopt;
  return contentType.left(parameter->first) + "charset=utf-8" + contentType.mid(parameter->second);
}

// The new tag text, or none when nothing changed.
std::optional<QByteArray> RewriteTag(const QByteArray& text, const Tag& tag,
                                     const ReferenceMapper& map, const HtmlRewriteOptions& options) {
  struct Edit {
    qsizetype start, end;
    QByteArray replacement;  // empty = remove the attribute
  };
  // Filled in the order of the attributes, so the start offsets ascend; the backward pass at the
  // end relies on this.
  QList<Edit> edits;
  const bool declaresCharset = options.declareUtf8 && tag.name == "meta";
  for (const Attribute& attribute : tag.attributes) {
    if (!attribute.hasValue) continue;
    const QByteArray value = DecodeAttributeValue(attribute.value);
    if (declaresCharset && attribute.name == "charset") {
      // A tag that already says utf-8, in whatever case, gets no edit and keeps its spelling.
      if (value.trimmed().toLower() != "utf-8")
        edits.append({attribute.start, attribute.end, "charset=\"utf-8\""});
    } else if (declaresCharset && attribute.name == "content" && IsContentTypeMeta(tag)) {
      const std::optional<QByteArray> utf8 = WithUtf8Charset(value);
      if (utf8 && *utf8 != value)
        edits.append({attribute.start, attribute.end, "content=\"" + EscapeAttribute(*utf8) + "\""});
    } else if (attribute.name == "style") {
      bool changed = false;
      // The flag notes whether the mapper replaced anything, so a style attribute that merely
      // passed through is not written anew.
      const QByteArray css = RewriteCssReferences(value, [&](const QByteArray& reference) {
        auto replacement = map(reference);
        changed = changed || replacement.has_value();
        return replacement;
      });
      if (changed)
        edits.append({attribute.start, attribute.end, "style=\"" + EscapeAttribute(css) + "\""});
    } else if (attribute.name == "srcset" && options.dropSrcset) {
      edits.append({attribute.start, attribute.end, QByteArray()});
    } else if (attribute.name == "srcset") {
      QList<QByteArray> kept;
      bool changed = false;
      // A mapped candidate keeps its descriptor, an unmapped data: address stays because it
      // carries its own content, and any other candidate is dropped so that a browser cannot
      // choose it. If only a.png is mapped, to "r1", then "a.png 1x, b.png 2x" becomes "r1 1x".
      for (const auto& [url, descriptors] : SrcsetCandidates(value)) {
        if (const auto replacement = map(url)) {
          kept.append(descriptors.isEmpty() ? *replacement : *replacement + ' ' + descriptors);
          changed = true;
        } else if (url.left(5).toLower() == "data:") {
          kept.append(descriptors.isEmpty() ? url : url + ' ' + descriptors);
        } else {
          changed = true;
        }
      }
      if (!changed) continue;
      // When no candidate is left, the empty replacement removes the whole attribute.
      edits.append({attribute.start, attribute.end,
                    kept.isEmpty() ? QByteArray()
                                   : "srcset=\"" + EscapeAttribute(kept.join(", ")) + "\""});
    } else if (IsReferenceAttribute(tag.name, attribute.name)) {
      // Blanks around an address are not part of it, so the mapper gets the value without them.
      if (const auto replacement = map(value.trimmed()))
        edits.append({attribute.start, attribute.end,
                      attribute.name + "=\"" + EscapeAttribute(*replacement) + "\""});
    }
  }
  if (edits.isEmpty()) return std::nullopt;
  QByteArray out = text;
  // Goes from the last edit to the first, so that a replacement of another length does not shift
  // the offsets of the edits still to be made.
  for (qsizetype k = edits.size() - 1; k >= 0; --k) {
    const Edit& edit = edits[k];
    qsizetype start = edit.start;
    if (edit.replacement.isEmpty()) {
      while (start > 0 && IsSpace(out[start - 1])) --start;  // remove the blank before it too
    }
    out.replace(start, edit.end - start, edit.replacement);
  }
  return out;
}

}  // namespace

// Answers the first charset that a meta tag declares, without quotes but otherwise as spelled. The
// search ends at the body tag, or at a comment, tag or raw text element that never closes; then
// the answer is empty.
QByteArray MetaCharset(const QByteArray& markup) {
  for (qsizetype open = markup.indexOf('<'); open >= 0; open = markup.indexOf('<', open + 1)) {
    if (markup.mid(open, 4) == "<!--") {
      open = markup.indexOf("-->", open + 4);
      if (open < 0) break;
      continue;
    }
    if (open + 1 >= markup.size() || !IsAlpha(markup[open + 1])) continue;
    const qsizetype close = TagEnd(markup, open);
    if (close < 0) break;
    const Tag tag = ParseStartTag(markup.mid(open, close + 1 - open));
    if (tag.name == "body") break;
    for (const Attribute& attribute : tag.attributes) {
      // Leaves the attribute loop only. Other tags must still reach the code below, which moves
      // past the tag and any raw text in it.
      if (tag.name != "meta") break;
      if (attribute.name == "charset") return DecodeAttributeValue(attribute.value).trimmed();
      if (attribute.name != "content" || !IsContentTypeMeta(tag)) continue;
      const QByteArray value = DecodeAttributeValue(attribute.value);
      const auto parameter = CharsetParameter(value);
      // A content value without a charset does not end the search; a later meta tag may still
      // declare one.
      if (!parameter) continue;
      QByteArray charset = value.mid(parameter->first, parameter->second - parameter->first);
      charset = charset.mid(charset.indexOf('=') + 1).trimmed();
      // The size test keeps a single quote character from being taken for an opening and closing
      // pair.
      if (charset.size() >= 2 && (charset.front() == '"' || charset.front() == '\'') &&
          charset.back() == charset.front())
        charset = charset.mid(1, charset.size() - 2);
      return charset;
    }
    open = close;
    if (IsRawTextElement(tag.name)) {
      // Raw text runs to the matching end tag, whatever it contains.
      const QByteArray endTag = "</" + tag.name;
      // The comparison ignores case, so "</SCRIPT" ends a script. open is left on the end tag, and
      // the loop's next search starts just after its '<'.
      while ((open = markup.indexOf("</", open)) >= 0 &&
             qstrnicmp(markup.constData() + open, endTag.constData(), endTag.size()) != 0)
        ++open;
      if (open < 0) break;
    }
  }
  return {};
}

// Each round copies the text before the next '<' and then consumes one construct from there. i
// moves forward every time, and whatever is not rewritten or dropped reaches the output unchanged.
QByteArray RewriteHtmlReferences(const QByteArray& markup, const ReferenceMapper& map,
                                 const HtmlRewriteOptions& options) {
  QByteArray out;
  out.reserve(markup.size());
  qsizetype i = 0;
  while (i < markup.size()) {
    const qsizetype open = markup.indexOf('<', i);
    if (open < 0) {
      out += markup.mid(i);
      break;
    }
    out += markup.mid(i, open - i);
    if (markup.mid(open, 4) == "<!--") {
      qsizetype end = markup.indexOf("-->", open + 4);
      // The 3 takes in the "-->" itself; an unclosed comment takes the rest of the markup.
      end = end < 0 ? markup.size() : end + 3;
      out += markup.mid(open, end - open);
      i = end;
      continue;
    }
    if (open + 1 >= markup.size() || !IsAlpha(markup[open + 1])) {
      // End tags, doctype, processing instructions and a lone '<' are copied as they are.
      qsizetype end = markup.indexOf('>', open + 1);
      if (open + 1 < markup.size() && (markup[open + 1] == '/' || markup[open + 1] == '!' ||
                                       markup[open + 1] == '?') && end >= 0) {
        out += markup.mid(open, end + 1 - open);
        i = end + 1;
      } else {
        // Only the '<' is copied, so the text after it is scanned again: in "a < b <img src=x>"
        // the image is still found.
        out += '<';
        i = open + 1;
      }
      continue;
    }
    const qsizetype close = TagEnd(markup, open);
    // A tag that never closes is copied with everything after it, unparsed.
    if (close < 0) {
      out += markup.mid(open);
      break;
    }
    const QByteArray text = markup.mid(open, close + 1 - open);
    const Tag tag = ParseStartTag(text);
    // Set before the base test, since dropping a base element means going on past it without
    // copying.
    i = close + 1;
    if (tag.name == "base" && options.dropBaseElements) continue;
    const std::optional<QByteArray> rewritten = RewriteTag(text, tag, map, options);
    out += rewritten ? *rewritten : text;
    // A raw text tag written with "/>" is taken as empty, and the markup after it is scanned as
    // usual.
    if (IsRawTextElement(tag.name) && !text.endsWith("/>")) {
      // Raw text runs to the matching end tag, whatever it contains.
      const QByteArray endTag = "</" + tag.name;
      qsizetype end = i;
      for (;;) {
        end = markup.indexOf('<', end);
        if (end < 0 || markup.mid(end, endTag.size()).toLower() == endTag) break;
        ++end;
      }
      // Without an end tag, the rest of the markup is the element's content.
      if (end < 0) end = markup.size();
      const QByteArray content = markup.mid(i, end - i);
      // Of the raw text elements only style holds references to rewrite; scripts, text areas and
      // the others are copied as they are.
      out += tag.name == "style" ? RewriteCssReferences(content, map) : content;
      // Stops on the '<' of the end tag, which the next round copies like other end tags.
      i = end;
    }
  }
  return out;
}

}  // namespace qbx::capture
