// One whole-text conversion through iconv, failing instead of substituting.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// `bytes` converted from the iconv encoding `from` to `to`. With `replaceInvalid`, input that is
// not valid in `from` is written as U+FFFD (when `to` can hold it); otherwise it fails. nullopt
// when the conversion cannot be opened or fails.
std::optional<std::string> IconvConvert(std::string_view bytes, const char* from, const char* to,
                                        bool replaceInvalid);
