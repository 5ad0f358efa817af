// Rewriting one page through the parser: every piece of text is copied, every tag goes through
// the caller's rule, and the result replaces the page file.
#pragma once

#include "help_optimizer/tagsift_binding.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace helpslim {

// Hashes std::string and std::string_view alike, so a table keyed by text is searched without
// making a string of the text first.
struct TextHash final {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct PageContext final {
  const TagsiftFunctions* functions = nullptr;
  std::string baseAddress;
  std::string rootAddress;
  unsigned pageCodePage = 0;  // 0 when the page declares no charset, or one not in the table
  // The absolute forms of the attribute values met on this page so far, by value (nullopt for
  // a value without one). A page names the same few files many times over, and a value resolves
  // the same way in whichever tag it stands; filled by the rules as they go.
  mutable std::unordered_map<std::string, std::optional<std::string>, TextHash, std::equal_to<>>
      resolvedValues;
};

// Returns the tag text to write in place of `tag`, or nullopt to keep `tag` as it is.
using TagRule =
    std::function<std::optional<std::string>(const char* tag, int kind, const PageContext& page)>;

enum class RewriteResult {
  Written,    // the page file now holds the rewritten page
  Unchanged,  // parsed, and the rewritten page equals the file: nothing written
  LeftAlone,  // empty, unreadable, holding a zero byte, no parser, a parser failure, or a
              // failed write: the file keeps its bytes
};

// `baseSource` is what the page's base address is taken from (its path or its web address);
// `fillRoot` also asks the parser for the root address.
RewriteResult RewritePage(const std::string& path, const std::string& baseSource, bool fillRoot,
                          const TagsiftFunctions& functions, const TagRule& rule);

}  // namespace helpslim
