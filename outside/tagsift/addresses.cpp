/*
 * Turns document names and links into absolute addresses, with local files given as plain paths. A
 * document without a scheme counts as a file path, made absolute with the current folder and
 * escaped into a "file:" address. AbsoluteAddress resolves a link against such a base and undoes
 * the escapes again for local files. The split base is cached per thread, so resolving many links
 * of one page works it out once.
 */
#include "outside/tagsift/addresses.h"

#include "outside/tagsift/markup_scan.h"
#include "outside/tagsift/uri.h"

#include <unistd.h>

#include <climits>
#include <cstring>

namespace tagsift {
namespace {

std::string_view TrimHtmlSpace(std::string_view text) {
  while (!text.empty() && IsHtmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsHtmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Ends in '/' so that a relative path can be appended directly; "/" stands in when the folder
// cannot be read.
std::string CurrentFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  std::string folder(buffer);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string FileAddressOfPath(std::string_view path) {
  std::string absolute = !path.empty() && path.front() == '/' ? std::string(path)
                                                              : CurrentFolder() + std::string(path);
  return "file://" + PercentEncode(absolute, true);
}

bool IsFileScheme(const UriReference& uri) {
  return uri.scheme && EqualsNoCase(*uri.scheme, "file");
}

// The split base address of `base`, remembered on this thread for the next call: a caller
// resolves all the addresses of a page against one base, and working out that base again for
// each address was most of the time spent. A base that is a relative path depends on the current
// folder, so it is worked out every time.
const std::optional<UriReference>& SplitBaseAddress(std::string_view base) {
  // The returned reference points to this thread's storage, so a later call with another base
  // changes what it refers to.
  thread_local bool remembered = false;
  thread_local std::string lastBase;
  thread_local std::optional<UriReference> lastSplit;
  if (remembered && base == lastBase) return lastSplit;
  const std::optional<std::string> address = BaseAddressOf(base);
  lastSplit = address ? std::optional<UriReference>(SplitUri(*address)) : std::nullopt;
  const std::string_view trimmed = TrimHtmlSpace(base);
  // Only a base starting with '/' or having a scheme is independent of the current folder and may
  // be reused.
  remembered = trimmed.starts_with("/") || SplitUri(trimmed).scheme.has_value();
  lastBase = base;
  return lastSplit;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Copies the runs between '%' signs whole.
  std::size_t i = 0;
  for (std::size_t percent = text.find('%'); percent != std::string_view::npos;
       percent = text.find('%', i)) {
    out.append(text.substr(i, percent - i));
    i = percent;
    // Both digits must be present and valid, otherwise the '%' is kept and scanning goes on behind
    // it: "%41%zz" gives "A%zz".
    if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 3;
    } else {
      out += '%';
      i += 1;
    }
  }
  out.append(text.substr(i));
  return out;
}

std::string PercentEncode(std::string_view text, bool forPath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Unsigned, so that bytes from 0x80 up index kHex properly: 0xE9 gives kHex[14] and kHex[9],
    // "%E9".
    const unsigned char byte = static_cast<unsigned char>(c);
    // Without forPath a '%' passes unchanged, so escapes already in an address are not escaped
    // twice.
    const bool escape = byte <= 0x20 || byte >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr ||
                        (forPath && (c == '%' || c == '#' || c == '?'));
    if (escape) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> BaseAddressOf(std::string_view document) {
  document = TrimHtmlSpace(document);
  if (document.empty()) return std::nullopt;
  UriReference uri = SplitUri(document);
  if (!uri.scheme) return FileAddressOfPath(document);
  // The fragment names a place inside the document and plays no part in resolving links.
  uri.fragment.reset();
  return ComposeUri(uri);
}

std::optional<std::string> RootAddressOf(std::string_view document) {
  const std::optional<std::string> base = BaseAddressOf(document);
  if (!base) return std::nullopt;
  const UriReference uri = SplitUri(*base);
  if (IsFileScheme(uri)) return std::string("file:///");
  // The scheme is present here, because BaseAddressOf gives a "file:" address to whatever came
  // without one.
  if (!uri.authority) return *uri.scheme + ":";
  return *uri.scheme + "://" + *uri.authority + "/";
}

std::optional<std::string> AbsoluteAddress(std::string_view address, std::string_view base) {
  const UriReference reference = SplitUri(TrimHtmlSpace(address));
  std::optional<UriReference> resolved;
  if (reference.scheme) {
    // An address with its own scheme needs no base, so it stands in as its own and the base
    // argument is not looked at.
    resolved = ResolveUri(reference, reference);
  } else {
    const std::optional<UriReference>& baseAddress = SplitBaseAddress(base);
    if (!baseAddress) return std::nullopt;
    resolved = ResolveUri(reference, *baseAddress);
  }
  if (!resolved) return std::nullopt;
  for (char& c : *resolved->scheme) c = AsciiLower(c);
  // An absent or empty host and "localhost" all mean this machine; a "file:" address with another
  // host stays an address.
  if (IsFileScheme(*resolved) &&
      (!resolved->authority || resolved->authority->empty() ||
       EqualsNoCase(*resolved->authority, "localhost"))) {
    std::string path = PercentDecode(resolved->path);
    // A "%00" decodes to a zero byte, which would end the path early wherever it is used as a C
    // string.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    if (path.empty() || path.front() != '/') path.insert(0, "/");
    return path;
  }
  return ComposeUri(*resolved);
}

bool IsLocalAddress(std::string_view address) {
  address = TrimHtmlSpace(address);
  if (address.starts_with("/")) return true;
  // A relative address has no scheme and so does not count as local.
  const UriReference uri = SplitUri(address);
  return IsFileScheme(uri);
}

}  // namespace tagsift
