/*
 * Finds the elements and the plain text of HTML markup without building a tree. ScanElements goes
 * from one '<' to the next, has ReadAttributes take the start tag apart and FindClose look ahead
 * for the matching end tag, and records the results as offsets, which mean something only together
 * with the same markup. TextOfMarkup is a separate walk that keeps what lies between the tags. A
 * missing '>', closing quote or end tag is not an error: a tag, value or element left open runs to
 * the end of the markup.
 */
#include "platform/html/markup_scan.h"

#include "platform/html/character_references.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsNameChar(char c) {
  // The cast is needed because std::isalnum is undefined for a negative char, which a byte of
  // UTF-8 text can be.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsVoid(const std::string& upperTag) {
  static const char* const kVoid[] = {"AREA", "BASE", "BR", "COL", "EMBED", "HR", "IMG",
                                      "INPUT", "LINK", "META", "PARAM", "SOURCE", "TRACK",
                                      "WBR"};
  return std::any_of(std::begin(kVoid), std::end(kVoid),
                     [&](const char* v) { return upperTag == v; });
}

// Content of these elements is not searched for nested tags: a '<' in it is text, and the first
// matching end tag closes the element.
bool IsRawText(const std::string& upperTag) {
  return upperTag == "SCRIPT" || upperTag == "STYLE" || upperTag == "TEXTAREA" ||
         upperTag == "TITLE";
}

// Returns the first match at or after `from`; npos for an empty marker or when too little text is
// left to hold it.
std::size_t FindNoCase(std::string_view text, std::string_view marker, std::size_t from) {
  if (marker.empty() || text.size() < marker.size()) return std::string_view::npos;
  for (std::size_t i = from; i + marker.size() <= text.size(); ++i) {
    bool equal = true;
    for (std::size_t k = 0; k < marker.size() && equal; ++k) {
      equal = std::tolower(static_cast<unsigned char>(text[i + k])) ==
              std::tolower(static_cast<unsigned char>(marker[k]));
    }
    if (equal) return i;
  }
  return std::string_view::npos;
}

// Reads the attributes of a start tag from `pos` (just after the name) to its '>'; returns the
// position after '>' (or the end of the markup).
std::size_t ReadAttributes(std::string_view m, std::size_t pos, ScannedElement& element) {
  while (pos < m.size()) {
    while (pos < m.size() && (std::isspace(static_cast<unsigned char>(m[pos])) || m[pos] == '/'))
      ++pos;
    if (pos >= m.size()) return pos;
    if (m[pos] == '>') return pos + 1;
    // The name comes out empty at a stray '='. The value after it is still consumed, so the loop
    // moves on, and the pair is dropped at the end.
    std::size_t nameBegin = pos;
    while (pos < m.size() && m[pos] != '=' && m[pos] != '>' &&
           !std::isspace(static_cast<unsigned char>(m[pos])) && m[pos] != '/')
      ++pos;
    std::string name = Lower(m.substr(nameBegin, pos - nameBegin));
    while (pos < m.size() && std::isspace(static_cast<unsigned char>(m[pos]))) ++pos;
    std::string value;
    if (pos < m.size() && m[pos] == '=') {
      ++pos;
      while (pos < m.size() && std::isspace(static_cast<unsigned char>(m[pos]))) ++pos;
      if (pos < m.size() && (m[pos] == '"' || m[pos] == '\'')) {
        char quote = m[pos++];
        std::size_t end = m.find(quote, pos);
        // A quoted value may contain spaces and '>'. Without its closing quote it takes the rest
        // of the markup, and the min below keeps `pos` from passing the end.
        if (end == std::string_view::npos) end = m.size();
        value = std::string(m.substr(pos, end - pos));
        pos = std::min(end + 1, m.size());
      } else {
        std::size_t valueBegin = pos;
        while (pos < m.size() && m[pos] != '>' && !std::isspace(static_cast<unsigned char>(m[pos])))
          ++pos;
        value = std::string(m.substr(valueBegin, pos - valueBegin));
      }
    }
    // The first of several attributes with the same name wins: id=a id=b keeps a. References are
    // decoded only after the value was cut out, so an encoded quote cannot end it early.
    if (!name.empty() && !element.Attribute(name)) element.attributes.emplace_back(name, DecodeCharacterReferences(value));
  }
  return pos;
}

// Finds the end tag that closes an element opened before `from`, counting nested elements of the
// same name. Returns {position of "</", position after its '>'} or npos.
std::pair<std::size_t, std::size_t> FindClose(std::string_view m, const std::string& upperTag,
                                              std::size_t from) {
  const std::string open = "<" + upperTag;
  const std::string close = "</" + upperTag;
  // The element itself counts as the first open one. In `<div>a<div>b</div></div>` with `from` 5,
  // the open tag at 6 raises the depth to 2, the end tag at 12 lowers it to 1, and the one at 18
  // brings it to 0, giving {18, 24}.
  int depth = 1;
  std::size_t pos = from;
  while (true) {
    std::size_t nextClose = FindNoCase(m, close, pos);
    if (nextClose == std::string_view::npos) return {std::string_view::npos, std::string_view::npos};
    std::size_t nextOpen = IsRawText(upperTag) ? std::string_view::npos : FindNoCase(m, open, pos);
    // The search matches prefixes, so looking for "<b" also stops at "<body". A name character
    // right after the match means a longer name, which must not change the depth.
    while (nextOpen != std::string_view::npos && nextOpen < nextClose &&
           nextOpen + open.size() < m.size() && IsNameChar(m[nextOpen + open.size()])) {
      nextOpen = FindNoCase(m, open, nextOpen + 1);
    }
    if (nextOpen != std::string_view::npos && nextOpen < nextClose) {
      ++depth;
      pos = nextOpen + open.size();
      continue;
    }
    std::size_t after = nextClose + close.size();
    if (after < m.size() && IsNameChar(m[after])) {
      pos = after;
      continue;
    }
    if (--depth == 0) {
      std::size_t gt = m.find('>', after);
      return {nextClose, gt == std::string_view::npos ? m.size() : gt + 1};
    }
    pos = after;
  }
}

}  // namespace

// Compares exactly; scanned names are in lower case, so `name` must be too. Null means absent,
// while an attribute given without a value yields an empty string. The pointer is good only while
// `attributes` stays unchanged.
const std::string* ScannedElement::Attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::vector<ScannedElement> ScanElements(std::string_view m) {
  std::vector<ScannedElement> elements;
  std::size_t pos = 0;
  while ((pos = m.find('<', pos)) != std::string_view::npos) {
    if (m.compare(pos, 4, "<!--") == 0) {
      std::size_t end = m.find("-->", pos + 4);
      pos = end == std::string_view::npos ? m.size() : end + 3;
      continue;
    }
    std::size_t nameBegin = pos + 1;
    if (nameBegin >= m.size() || !std::isalpha(static_cast<unsigned char>(m[nameBegin]))) {
      ++pos;  // end tags, doctype, processing instructions, a lone '<'
      continue;
    }
    std::size_t nameEnd = nameBegin;
    while (nameEnd < m.size() && IsNameChar(m[nameEnd])) ++nameEnd;
    ScannedElement element;
    element.tagName = Upper(m.substr(nameBegin, nameEnd - nameBegin));
    element.outerBegin = pos;
    element.innerBegin = ReadAttributes(m, nameEnd, element);
    element.innerEnd = element.innerBegin;
    element.outerEnd = element.innerBegin;
    // A "/>" ending closes any element, not just the void ones; its content is then empty, as
    // innerEnd stays at innerBegin.
    bool selfClosed = element.innerBegin >= 2 && m[element.innerBegin - 2] == '/';
    if (!IsVoid(element.tagName) && !selfClosed) {
      auto [closeBegin, closeEnd] = FindClose(m, element.tagName, element.innerBegin);
      if (closeBegin != std::string_view::npos) {
        element.innerEnd = closeBegin;
        element.outerEnd = closeEnd;
      } else {
        element.innerEnd = element.outerEnd = m.size();
      }
    }
    // Going on from innerBegin lets the next rounds find the children, so elements come out in
    // document order with overlapping extents. Raw text is skipped whole, otherwise a '<' in a
    // script could be listed as an element. This must precede the move below, which empties
    // `element`.
    pos = IsRawText(element.tagName) ? element.outerEnd : element.innerBegin;
    elements.push_back(std::move(element));
  }
  return elements;
}

// Joins the pieces between tags with nothing in their place, so `a<br>b` gives "ab".
std::string TextOfMarkup(std::string_view m) {
  std::string text;
  std::size_t pos = 0;
  while (pos < m.size()) {
    if (m[pos] != '<') {
      std::size_t next = m.find('<', pos);
      if (next == std::string_view::npos) next = m.size();
      text.append(m.substr(pos, next - pos));
      pos = next;
      continue;
    }
    if (m.compare(pos, 4, "<!--") == 0) {
      std::size_t end = m.find("-->", pos + 4);
      pos = end == std::string_view::npos ? m.size() : end + 3;
      continue;
    }
    std::size_t nameBegin = pos + 1;
    std::size_t nameEnd = nameBegin;
    while (nameEnd < m.size() && IsNameChar(m[nameEnd])) ++nameEnd;
    std::string tag = Upper(m.substr(nameBegin, nameEnd - nameBegin));
    std::size_t gt = m.find('>', pos);
    pos = gt == std::string_view::npos ? m.size() : gt + 1;
    // An end tag leaves `tag` empty, since '/' is not a name character, so only start tags get
    // here. Skipping to the end tag keeps script and style content out of the text; with no end
    // tag the rest is dropped.
    if (tag == "SCRIPT" || tag == "STYLE") {
      std::size_t close = FindNoCase(m, "</" + tag, pos);
      if (close == std::string_view::npos) break;
      gt = m.find('>', close);
      pos = gt == std::string_view::npos ? m.size() : gt + 1;
    }
  }
  // Decoding comes last, so an encoded '<' ends up as a character of the text and is not taken for
  // the start of a tag.
  return DecodeCharacterReferences(text);
}
