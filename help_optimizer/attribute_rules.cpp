#include "help_optimizer/attribute_rules.h"

#include "shared_capture/code_pages/code_pages.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace helpslim {
namespace {

constexpr std::size_t kLongestTag = 16384;

// A page without a declared charset, or in UTF-8, is taken as it is: its bytes are already in
// the system's code page, and most pages are of this kind.
bool NeedsConversion(unsigned pageCodePage) {
  return pageCodePage != CP_ACP && pageCodePage != CP_UTF8;
}

// An attribute value, in the page's code page, resolved against the page's base address.
std::optional<std::string> AbsoluteFormOf(const char* value, const PageContext& page) {
  const TagsiftFunctions& f = *page.functions;
  // A value that does not convert keeps its bytes.
  std::string converted = NeedsConversion(page.pageCodePage)
                              ? CodePageToUtf8(value, page.pageCodePage).value_or(value)
                              : std::string(value);
  if (converted.size() >= TAGSIFT_BUFFER_SIZE) return std::nullopt;
  if (f.BuildAbsURL == nullptr) return std::nullopt;
  char address[TAGSIFT_BUFFER_SIZE];
  address[0] = '\0';
  f.BuildAbsURL(converted.c_str(), page.baseAddress.c_str(), address);
  address[TAGSIFT_BUFFER_SIZE - 1] = '\0';
  if (address[0] == '\0') return std::nullopt;
  return std::string(address);
}

// The attribute's value resolved to its absolute form; nullopt when the tag is too long, lacks
// the attribute, or the value has no absolute form. The answer lives in the page's table.
const std::optional<std::string>& ResolvedAttribute(const char* tag, const char* attribute,
                                                    const PageContext& page) {
  static const std::optional<std::string> kNone;
  const TagsiftFunctions& f = *page.functions;
  if (std::strlen(tag) >= kLongestTag || f.GetValue == nullptr) return kNone;
  // The answer buffers are terminated, not zero-filled: clearing 8 KiB per tag cost more than
  // the lookup itself on pages of many pictures.
  char value[TAGSIFT_BUFFER_SIZE];
  value[0] = '\0';
  if (f.GetValue(tag, attribute, value) == 0) return kNone;
  value[TAGSIFT_BUFFER_SIZE - 1] = '\0';
  const std::string_view key(value);
  if (const auto known = page.resolvedValues.find(key); known != page.resolvedValues.end()) {
    return known->second;
  }
  return page.resolvedValues.emplace(key, AbsoluteFormOf(value, page)).first->second;
}

// The tag with the attribute set to `value`, written in the page's own code page. The buffer
// is sized for the longest result SetValue can make (every character escaped).
std::string WithValue(const char* tag, const char* attribute, const std::string& value,
                      const PageContext& page) {
  if (page.functions->SetValue == nullptr) return tag;
  const std::string inPage = NeedsConversion(page.pageCodePage)
                                 ? Utf8ToCodePage(value, page.pageCodePage).value_or(value)
                                 : value;
  std::string buffer(tag);
  buffer.resize(buffer.size() + 6 * inPage.size() + std::strlen(attribute) + 16, '\0');
  if (page.functions->SetValue(buffer.data(), attribute, inPage.c_str(), buffer.size()) == 0) {
    return tag;
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

}  // namespace

bool IsPagePartKind(int kind) {
  switch (kind) {
    case TAGSIFT_IMG:
    case TAGSIFT_SCRIPT:
    case TAGSIFT_FRAME:
    case TAGSIFT_IFRAME:
    case TAGSIFT_EMBED:
    case TAGSIFT_INPUT:
    case TAGSIFT_SOURCE:
    case TAGSIFT_MEDIA:
      return true;
    default:
      return false;
  }
}

std::optional<std::string> SourceRuleRewrite(const char* tag, int kind, const PageContext& page,
                                             const DuplicateGroups& groups) {
  if (!IsPagePartKind(kind)) return std::nullopt;
  const std::optional<std::string>& address = ResolvedAttribute(tag, "SRC", page);
  if (!address) return std::nullopt;
  const std::optional<std::string> representative = groups.RepresentativeOf(*address);
  if (!representative) return std::nullopt;
  return WithValue(tag, "SRC", *representative, page);
}

std::string ApplySourceRule(const char* tag, int kind, const PageContext& page,
                            const DuplicateGroups& groups) {
  return SourceRuleRewrite(tag, kind, page, groups).value_or(tag);
}

std::optional<std::string> LinkRuleRewrite(const char* tag, int kind, const PageContext& page,
                                           const AddressIndex& index, std::size_t rootLength) {
  if (kind != kLinkTagKind) return std::nullopt;
  const std::optional<std::string>& address = ResolvedAttribute(tag, "HREF", page);
  if (!address) return std::nullopt;
  const LinkRecord* record = index.Find(*address);
  if (record == nullptr || record->file.size() <= rootLength) return std::nullopt;
  std::string relative = record->file.substr(rootLength);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return WithValue(tag, "HREF", relative, page);
}

std::string ApplyLinkRule(const char* tag, int kind, const PageContext& page,
                          const AddressIndex& index, std::size_t rootLength) {
  return LinkRuleRewrite(tag, kind, page, index, rootLength).value_or(tag);
}

}  // namespace helpslim
