/*
 * Splits an address into its parts, resolves a relative one against a base and writes the result
 * out as text. SplitUri fills a UriReference, ResolveUri takes each part of the target from the
 * reference or the base, and ComposeUri joins the parts again. Apart from the path, a missing part
 * differs from an empty one: "a?" has an empty query and keeps its "?", while "a" has none.
 * Percent escapes pass through undecoded.
 */
#include "outside/tagsift/uri.h"

#include "outside/tagsift/markup_scan.h"

namespace tagsift {
namespace {

bool IsSchemeChar(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Merge of section 5.2.3.
std::string MergePaths(const UriReference& base, std::string_view referencePath) {
  if (base.authority.has_value() && base.path.empty()) return "/" + std::string(referencePath);
  // Keeps the base path up to and including its last slash: "/a/b" merged with "c" gives "/a/c".
  // Without a slash, nothing of the base path remains.
  const std::size_t slash = base.path.rfind('/');
  if (slash == std::string::npos) return std::string(referencePath);
  return base.path.substr(0, slash + 1) + std::string(referencePath);
}

}  // namespace

UriReference SplitUri(std::string_view text) {
  UriReference uri;
  std::size_t i = 0;
  // The colon must come before any "/", "?" or "#" to end a scheme, so "a/b:c" is all path.
  const std::size_t colon = text.find_first_of(":/?#");
  if (colon != std::string_view::npos && colon > 0 && text[colon] == ':' &&
      IsAsciiLetter(text[0])) {
    bool valid = true;
    for (std::size_t k = 0; k < colon; ++k) valid = valid && IsSchemeChar(text[k]);
    if (valid) {
      uri.scheme = std::string(text.substr(0, colon));
      i = colon + 1;
    }
  }
  if (text.substr(i).starts_with("//")) {
    const std::size_t end = text.find_first_of("/?#", i + 2);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    uri.authority = std::string(text.substr(i + 2, stop - i - 2));
    i = stop;
  }
  // The search gives npos when neither character follows; min turns that into the end of the text.
  const std::size_t pathEnd = std::min(text.find_first_of("?#", i), text.size());
  uri.path = std::string(text.substr(i, pathEnd - i));
  i = pathEnd;
  if (i < text.size() && text[i] == '?') {
    const std::size_t end = std::min(text.find('#', i), text.size());
    uri.query = std::string(text.substr(i + 1, end - i - 1));
    i = end;
  }
  if (i < text.size() && text[i] == '#') uri.fragment = std::string(text.substr(i + 1));
  return uri;
}

std::string ComposeUri(const UriReference& uri) {
  std::string out;
  if (uri.scheme) out += *uri.scheme + ":";
  if (uri.authority) out += "//" + *uri.authority;
  out += uri.path;
  if (uri.query) out += "?" + *uri.query;
  if (uri.fragment) out += "#" + *uri.fragment;
  return out;
}

namespace {

// Whether any '/'-separated segment of the path is "." or "..".
bool HasDotSegment(std::string_view path) {
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = std::min(path.find('/', begin), path.size());
    const std::string_view segment = path.substr(begin, end - begin);
    if (segment == "." || segment == "..") return true;
    if (end == path.size()) return false;
    begin = end + 1;
  }
}

}  // namespace

// Section 5.2.4, on a copy consumed from the front. Every step of it removes or rewrites a "."
// or ".." segment and copies anything else, so a path without one is its own result.
std::string RemoveDotSegments(std::string_view path) {
  if (!HasDotSegment(path)) return std::string(path);
  std::string input(path);
  std::string output;
  std::size_t at = 0;  // the unconsumed input is input.substr(at)
  while (at < input.size()) {
    // Taken anew on each pass, because the replace calls below change the string this view points
    // into.
    std::string_view rest = std::string_view(input).substr(at);
    if (rest.starts_with("../")) {
      at += 3;
    } else if (rest.starts_with("./")) {
      at += 2;
    } else if (rest.starts_with("/./")) {
      at += 2;  // leaves "/"
    } else if (rest == "/.") {
      input.replace(at, 2, "/");
    } else if (rest.starts_with("/../") || rest == "/..") {
      if (rest == "/..") {
        input.replace(at, 3, "/");
      } else {
        at += 3;  // leaves "/"
      }
      // Drops the last segment copied, with its slash: for "/a/b/../c" the output goes from "/a/b"
      // to "/a", then "/c" follows. At the root there is nothing left to drop, so "/../a" gives
      // "/a".
      const std::size_t slash = output.rfind('/');
      output.erase(slash == std::string::npos ? 0 : slash);
    } else if (rest == "." || rest == "..") {
      at = input.size();
    } else {
      // Searching from 1 keeps a leading slash with its segment and makes every pass consume at
      // least one character.
      const std::size_t next = rest.find('/', 1);
      const std::size_t length = next == std::string_view::npos ? rest.size() : next;
      output.append(rest.substr(0, length));
      at += length;
    }
  }
  return output;
}

std::optional<UriReference> ResolveUri(const UriReference& r, const UriReference& base) {
  // Tested first, so even a reference with its own scheme gets no result from such a base.
  if (!base.scheme) return std::nullopt;
  UriReference t;
  if (r.scheme) {
    t.scheme = r.scheme;
    t.authority = r.authority;
    t.path = RemoveDotSegments(r.path);
    t.query = r.query;
  } else {
    if (r.authority) {
      t.authority = r.authority;
      t.path = RemoveDotSegments(r.path);
      t.query = r.query;
    } else {
      if (r.path.empty()) {
        t.path = base.path;
        // A bare "?" counts as a query and replaces the base's; only a missing one inherits it.
        t.query = r.query ? r.query : base.query;
      } else {
        if (r.path.front() == '/') {
          t.path = RemoveDotSegments(r.path);
        } else {
          t.path = RemoveDotSegments(MergePaths(base, r.path));
        }
        t.query = r.query;
      }
      t.authority = base.authority;
    }
    t.scheme = base.scheme;
  }
  t.fragment = r.fragment;
  return t;
}

}  // namespace tagsift
