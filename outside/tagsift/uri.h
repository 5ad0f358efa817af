// URI references by RFC 3986: splitting (appendix B), resolution (section 5.2) and
// recomposition (section 5.3).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tagsift {

struct UriReference final {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

UriReference SplitUri(std::string_view text);
std::string ComposeUri(const UriReference& uri);
std::string RemoveDotSegments(std::string_view path);

// `reference` resolved against the absolute `base` (strict: a reference with a scheme is
// absolute whatever its scheme). nullopt when the base has no scheme.
std::optional<UriReference> ResolveUri(const UriReference& reference, const UriReference& base);

}  // namespace tagsift
