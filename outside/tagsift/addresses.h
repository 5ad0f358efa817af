// The address operations of the parser library: base and root of a document, resolution to an
// absolute form (local files as paths), and percent escapes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tagsift {

std::string PercentDecode(std::string_view text);
// Escapes what may not stand in an address; `forPath` also escapes '%', '#' and '?', so that a
// file name keeps its meaning inside a "file:" address.
std::string PercentEncode(std::string_view text, bool forPath);

std::optional<std::string> BaseAddressOf(std::string_view document);
std::optional<std::string> RootAddressOf(std::string_view document);
std::optional<std::string> AbsoluteAddress(std::string_view address, std::string_view base);
bool IsLocalAddress(std::string_view address);

}  // namespace tagsift
