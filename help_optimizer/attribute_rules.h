// The attribute rules applied to tags while a page is rewritten: "SRC" for the page parts (by
// the duplicate groups) and "HREF" for links (by the address index).
#pragma once

#include "help_optimizer/duplicate_groups.h"
#include "help_optimizer/link_list.h"
#include "help_optimizer/page_rewriter.h"

#include <optional>
#include <string>

namespace helpslim {

// Tag kinds whose "SRC" names a part of the page, and the link tag kind.
bool IsPagePartKind(int kind);
constexpr int kLinkTagKind = TAGSIFT_ANCHOR;

// A tag of a page-part kind whose "SRC" resolves to a file of a duplicate group gets the group's
// representative as its "SRC". nullopt when the tag stays as it is.
std::optional<std::string> SourceRuleRewrite(const char* tag, int kind, const PageContext& page,
                                             const DuplicateGroups& groups);
// The tag after the source rule: rewritten, or unchanged.
std::string ApplySourceRule(const char* tag, int kind, const PageContext& page,
                            const DuplicateGroups& groups);

// A link tag whose "HREF" resolves to a listed address gets that address's file, less the first
// `rootLength` characters and with '/' separators, as its "HREF". nullopt when the tag stays as
// it is.
std::optional<std::string> LinkRuleRewrite(const char* tag, int kind, const PageContext& page,
                                           const AddressIndex& index, std::size_t rootLength);
// The tag after the link rule: rewritten, or unchanged.
std::string ApplyLinkRule(const char* tag, int kind, const PageContext& page,
                          const AddressIndex& index, std::size_t rootLength);

}  // namespace helpslim
