// Reading and rewriting the attributes of one tag text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tagsift {

// The decoded value of the first attribute called `name` (without case); nullopt when absent.
std::optional<std::string> AttributeValue(std::string_view tag, std::string_view name);

// The tag text with attribute `name` set to `value` (replaced in place, or added before the
// tag's end).
std::string WithAttribute(std::string_view tag, std::string_view name, std::string_view value);

// The tag text without its first attribute `name`; nullopt when it has none.
std::optional<std::string> WithoutAttribute(std::string_view tag, std::string_view name);

// Name of the first attribute whose name starts with "on"; nullopt when none.
std::optional<std::string> FirstEventAttribute(std::string_view tag);

}  // namespace tagsift
