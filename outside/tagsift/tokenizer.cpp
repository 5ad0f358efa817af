#include "outside/tagsift/tokenizer.h"

#include "outside/tagsift/markup_scan.h"
#include "outside/tagsift/tagsift.h"

#include <array>

namespace tagsift {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Elements whose content is text up to their end tag, never markup.
bool IsRawTextElement(std::string_view lowerName) {
  static constexpr std::array<std::string_view, 7> kNames{
      "script", "style", "textarea", "title", "xmp", "iframe", "plaintext"};
  for (std::string_view name : kNames) {
    if (name == lowerName) return true;
  }
  return false;
}

void AssignLowerName(std::string& name, std::string_view text) {
  name.assign(text);
  for (char& c : name) c = AsciiLower(c);
}

// Position of the end tag "</name" that closes raw text starting at `from`, or npos.
std::size_t FindRawTextEnd(std::string_view page, std::size_t from, std::string_view lowerName) {
  for (std::size_t at = page.find("</", from); at != npos; at = page.find("</", at + 1)) {
    const std::size_t nameAt = at + 2;
    if (nameAt + lowerName.size() > page.size()) return npos;
    if (!EqualsNoCase(page.substr(nameAt, lowerName.size()), lowerName)) continue;
    const std::size_t after = nameAt + lowerName.size();
    if (after == page.size() || IsHtmlSpace(page[after]) || page[after] == '/' ||
        page[after] == '>') {
      return at;
    }
  }
  return npos;
}

struct Markup final {
  std::size_t end = 0;  // npos when the '<' at hand starts no markup
  bool unterminated = false;  // a tag that no '>' closes: it runs to the end of the page
  bool isEndTag = false;
};

// Scans the markup at `at`; the lower-case name of markup found goes into `name`.
Markup ScanMarkup(std::string_view page, std::size_t at, std::string& name) {
  Markup markup;
  markup.end = npos;
  const std::string_view rest = page.substr(at);
  if (rest.starts_with("<!--")) {
    // "<!-->" and "<!--->" are complete (empty) comments too.
    const std::size_t close = page.find("-->", at + 2);
    markup.end = close == npos ? page.size() : close + 3;
    name = "!--";
    return markup;
  }
  if (rest.starts_with("<!") || rest.starts_with("<?")) {
    const std::size_t close = page.find('>', at + 2);
    markup.end = close == npos ? page.size() : close + 1;
    name.assign(1, rest[1]);
    return markup;
  }
  const bool isEndTag = rest.starts_with("</");
  const std::size_t nameAt = isEndTag ? 2 : 1;
  if (rest.size() <= nameAt || !IsAsciiLetter(rest[nameAt])) return markup;
  const TagExtent scan = ScanTagExtent(page, at);
  if (!scan.terminated) {
    markup.unterminated = true;
    return markup;
  }
  markup.end = scan.end;
  markup.isEndTag = isEndTag;
  AssignLowerName(name, page.substr(at + nameAt, scan.nameEnd - at - nameAt));
  return markup;
}

}  // namespace

void Tokenize(std::string_view page, const std::function<void(const Piece&)>& onPiece) {
  // One text piece and one tag piece serve the whole page, so that the tag's name keeps its
  // buffer from tag to tag.
  Piece text;
  auto emitText = [&](std::size_t begin, std::size_t end) {
    if (end <= begin) return;
    text.text = page.substr(begin, end - begin);
    onPiece(text);
  };
  Piece tag;
  tag.isTag = true;
  std::size_t textBegin = 0;
  std::size_t at = page.find('<');
  while (at != npos) {
    const Markup markup = ScanMarkup(page, at, tag.name);
    if (markup.unterminated) break;  // the rest of the page is text, as a browser drops it
    if (markup.end == npos) {
      at = page.find('<', at + 1);
      continue;
    }
    emitText(textBegin, at);
    tag.text = page.substr(at, markup.end - at);
    tag.kind = KindOfTag(tag.name, markup.isEndTag);
    const bool rawText = !markup.isEndTag && IsRawTextElement(tag.name);
    onPiece(tag);
    textBegin = markup.end;
    at = markup.end;
    if (rawText) {
      const std::size_t close = tag.name == "plaintext" ? npos : FindRawTextEnd(page, at, tag.name);
      const std::size_t contentEnd = close == npos ? page.size() : close;
      emitText(at, contentEnd);
      textBegin = at = contentEnd;
    }
    at = page.find('<', at);
  }
  emitText(textBegin, page.size());
}

}  // namespace tagsift
