/*
 * Reads and edits single attributes inside the text of one tag. The scan supplies byte positions
 * into that text, and each edit copies the parts around the affected span into a new string, so
 * the rest of the tag keeps its spelling. Values are decoded when read and escaped for their quote
 * character when written.
 */
#include "outside/tagsift/attributes.h"

#include "outside/tagsift/character_references.h"
#include "outside/tagsift/markup_scan.h"

namespace tagsift {
namespace {

// The result points into scan, which must outlive it. With duplicate attributes the first one
// counts.
const AttributeSpan* FindAttribute(std::string_view tag, const TagScan& scan,
                                   std::string_view name) {
  for (const AttributeSpan& attribute : scan.attributes) {
    if (EqualsNoCase(tag.substr(attribute.nameBegin, attribute.nameEnd - attribute.nameBegin),
                     name)) {
      return &attribute;
    }
  }
  return nullptr;
}

std::string Quoted(std::string_view value, char quote) {
  std::string out(1, quote);
  out += EscapeForAttribute(value, quote);
  out += quote;
  return out;
}

}  // namespace

std::optional<std::string> AttributeValue(std::string_view tag, std::string_view name) {
  const std::optional<AttributeSpan> attribute = FindAttributeSpan(tag, name);
  if (!attribute) return std::nullopt;
  return DecodeCharacterReferences(
      tag.substr(attribute->valueBegin, attribute->valueEnd - attribute->valueBegin));
}

std::string WithAttribute(std::string_view tag, std::string_view name, std::string_view value) {
  const TagScan scan = ScanTag(tag);
  std::string out;
  if (const AttributeSpan* attribute = FindAttribute(tag, scan, name)) {
    if (attribute->hasEquals) {
      const char quote = attribute->quote != 0 ? attribute->quote : '"';
      // valueBegin lies behind the opening quote, so one step back takes the quote into the
      // replaced part; Quoted writes it anew. For href='x' set to y this gives href='y', while an
      // unquoted value gains double quotes.
      const std::size_t replaceBegin = attribute->quote != 0 ? attribute->valueBegin - 1
                                                             : attribute->valueBegin;
      out.append(tag.substr(0, replaceBegin));
      out += Quoted(value, quote);
      out.append(tag.substr(attribute->end));
    } else {
      // The attribute stands without '=', so the value goes right after its name.
      out.append(tag.substr(0, attribute->nameEnd));
      out += '=';
      out += Quoted(value, '"');
      out.append(tag.substr(attribute->nameEnd));
    }
    return out;
  }
  // Added before the closing '>' (and before a self-closing '/'), or at the end of an
  // unterminated tag.
  std::size_t insertAt = scan.terminated ? scan.end - 1 : tag.size();
  const std::size_t lastUsed = scan.attributes.empty() ? scan.nameEnd : scan.attributes.back().end;
  // Only a '/' behind the last attribute closes the tag. In href=a/ the slash belongs to the
  // value, insertAt equals lastUsed, and the new attribute goes after it.
  if (scan.terminated && insertAt > lastUsed && tag[insertAt - 1] == '/') --insertAt;
  out.append(tag.substr(0, insertAt));
  // Separates the new attribute from the name or value before it; existing space is reused.
  if (insertAt == 0 || !IsHtmlSpace(tag[insertAt - 1])) out += ' ';
  out.append(name);
  out += '=';
  out += Quoted(value, '"');
  if (insertAt < tag.size() && tag[insertAt] == '/') out += ' ';
  out.append(tag.substr(insertAt));
  return out;
}

std::optional<std::string> WithoutAttribute(std::string_view tag, std::string_view name) {
  const TagScan scan = ScanTag(tag);
  const AttributeSpan* attribute = FindAttribute(tag, scan, name);
  if (attribute == nullptr) return std::nullopt;
  // The space before the attribute goes with it, but the tag name is never touched.
  std::size_t begin = attribute->nameBegin;
  while (begin > scan.nameEnd && IsHtmlSpace(tag[begin - 1])) --begin;
  std::string out(tag.substr(0, begin));
  out.append(tag.substr(attribute->end));
  return out;
}

std::optional<std::string> FirstEventAttribute(std::string_view tag) {
  const TagScan scan = ScanTag(tag);
  for (const AttributeSpan& attribute : scan.attributes) {
    const std::string_view name =
        tag.substr(attribute.nameBegin, attribute.nameEnd - attribute.nameBegin);
    // The size check keeps a bare "on" from counting; the name is returned as the tag spells it.
    if (name.size() > 2 && AsciiLower(name[0]) == 'o' && AsciiLower(name[1]) == 'n') {
      return std::string(name);
    }
  }
  return std::nullopt;
}

}  // namespace tagsift
