#include "help_optimizer/page_rewriter.h"

#include "help_optimizer/page_file.h"
#include "shared_capture/text_helpers/text_helpers.h"

#include <cstring>

namespace helpslim {
namespace {

// The handler handed to the parser. The output grows as needed, so a rewritten page longer than
// twice the original can never overflow it.
struct PageRewriter final {
  TagsiftHandler handler;
  const PageContext* page;
  const TagRule* rule;
  std::string output;

  static PageRewriter* Self(TagsiftHandler* h) { return reinterpret_cast<PageRewriter*>(h); }
  static int OnTag(TagsiftHandler* h, const char* tag, int kind, const char*) {
    PageRewriter* self = Self(h);
    if (std::optional<std::string> rewritten = (*self->rule)(tag, kind, *self->page)) {
      self->output += *rewritten;
    } else {
      self->output += tag;
    }
    return 0;
  }
  static int OnText(TagsiftHandler* h, const char* text) {
    Self(h)->output += text;
    return 0;
  }
  static int OnEnd(TagsiftHandler*, int) { return 0; }
  static void Destroy(TagsiftHandler*) {}
  static constexpr TagsiftHandlerTable kTable{&OnTag, &OnText, &OnEnd, &Destroy};
};

unsigned CodePageOfPage(const std::string& text) {
  std::string charset;
  if (ReadCharset(text.c_str(), charset) == 0 || charset.size() >= 1024) return 0;
  return CodePageOfCharset(charset.c_str());
}

std::string Answer(int (*function)(const char*, char*), const std::string& input) {
  if (function == nullptr) return {};
  char buffer[TAGSIFT_BUFFER_SIZE] = {};
  function(input.c_str(), buffer);
  buffer[TAGSIFT_BUFFER_SIZE - 1] = '\0';
  return buffer;
}

}  // namespace

RewriteResult RewritePage(const std::string& path, const std::string& baseSource, bool fillRoot,
                          const TagsiftFunctions& functions, const TagRule& rule) {
  const std::optional<std::string> text = ReadWholeFile(path);
  // The parser sees the page up to its first zero byte, so a page holding one would lose
  // whatever follows it: such a page is left alone.
  if (!text || text->empty() || text->find('\0') != std::string::npos) {
    return RewriteResult::LeftAlone;
  }
  if (functions.ParseText == nullptr) return RewriteResult::LeftAlone;

  PageContext page;
  page.functions = &functions;
  page.pageCodePage = CodePageOfPage(*text);
  page.baseAddress = Answer(functions.GetBaseURL, baseSource);
  if (fillRoot) page.rootAddress = Answer(functions.GetRootURL, path);

  PageRewriter rewriter{{&PageRewriter::kTable}, &page, &rule, {}};
  rewriter.output.reserve(2 * std::max<std::size_t>(text->size(), 4096) + 1);
  try {
    if (functions.ParseText(text->c_str(), &rewriter.handler) == 0) return RewriteResult::LeftAlone;
  } catch (...) {
    return RewriteResult::LeftAlone;
  }
  // Written up to its first zero byte, as the page text itself ends there.
  const std::size_t zero = rewriter.output.find('\0');
  if (zero != std::string::npos) rewriter.output.resize(zero);
  if (rewriter.output == *text) return RewriteResult::Unchanged;
  return ReplaceFile(path, rewriter.output) ? RewriteResult::Written : RewriteResult::LeftAlone;
}

}  // namespace helpslim
