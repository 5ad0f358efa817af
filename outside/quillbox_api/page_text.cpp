#include "outside/quillbox_api/page_text.h"

#include "outside/quillbox_api/stored_markup.h"
#include "outside/tagsift/tokenizer.h"
#include "platform/html/capture/page_charset.h"
#include "platform/html/character_references.h"

#include <QString>

#include <array>

namespace book {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Invalid sequences become U+FFFD, as everywhere else in the library.
std::string ValidUtf8(const QByteArray& bytes) {
  if (qbx::capture::IsValidUtf8(bytes)) return bytes.toStdString();
  return QString::fromUtf8(bytes).toStdString();
}

// Elements whose content is never read as page text.
bool IsHiddenElement(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kHidden{
      "script", "style", "title", "iframe", "xmp", "noscript", "template"};
  for (std::string_view hidden : kHidden) {
    if (hidden == name) return true;
  }
  return false;
}

// Elements that run inside a line of text: words on both sides belong together.
bool IsInlineElement(std::string_view name) {
  static constexpr std::array<std::string_view, 22> kInline{
      "a",    "abbr", "b",     "bdi",  "bdo", "cite", "code",   "data", "dfn", "em",   "font",
      "i",    "kbd",  "mark",  "q",    "s",   "samp", "small",  "span", "strong", "sub", "sup"};
  for (std::string_view element : kInline) {
    if (element == name) return true;
  }
  return name == "u" || name == "tt" || name == "time" || name == "var" || name == "wbr";
}

// The element name of a tag piece: the tokenizer names end tags too ("</p>" is "p").
std::string_view NameOf(const tagsift::Piece& piece) { return piece.name; }

bool IsEndTag(const tagsift::Piece& piece) { return StartsWith(piece.text, "</"); }

// Appends `text` with white space, no-break spaces and control characters folded into single
// spaces: an excerpt must be able to wrap wherever the page had a space.
void AppendFolded(std::string& out, std::string_view text) {
  std::size_t run = 0;  // start of the run of plain characters not yet appended
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool noBreakSpace = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0;
    if (byte > 0x20 && byte != 0x7F && !noBreakSpace) continue;
    out.append(text.data() + run, i - run);
    if (!out.empty() && out.back() != ' ') out += ' ';
    if (noBreakSpace) ++i;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

void AppendSeparator(std::string& out) {
  if (!out.empty() && out.back() != ' ') out += ' ';
}

}  // namespace

std::string DecodeStoredMarkup(std::string_view markup, std::string_view charset) {
  return ValidUtf8(StoredMarkupAsUtf8(
      QByteArray(markup.data(), static_cast<qsizetype>(markup.size())),
      QByteArray(charset.data(), static_cast<qsizetype>(charset.size()))));
}

std::string PageText(std::string_view markup, std::string_view charset) {
  const std::string page = DecodeStoredMarkup(markup, charset);
  std::string text;
  text.reserve(page.size() / 4);
  bool rawTextFollows = false;  // the tokenizer gives a hidden raw-text element's content next
  int hiddenDepth = 0;          // inside <noscript> or <template>, whose content is markup
  tagsift::Tokenize(page, [&](const tagsift::Piece& piece) {
    if (piece.isTag) {
      const std::string_view name = NameOf(piece);
      rawTextFollows = false;
      if (name == "noscript" || name == "template") {
        hiddenDepth = IsEndTag(piece) ? std::max(0, hiddenDepth - 1) : hiddenDepth + 1;
      } else if (!IsEndTag(piece) && IsHiddenElement(name)) {
        rawTextFollows = true;
      }
      if (!IsInlineElement(name)) AppendSeparator(text);
      return;
    }
    if (rawTextFollows) {
      rawTextFollows = false;
      return;
    }
    if (hiddenDepth > 0) return;
    if (piece.text.find('&') == std::string_view::npos)
      AppendFolded(text, piece.text);
    else
      AppendFolded(text, DecodeCharacterReferences(piece.text));
  });
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace book
