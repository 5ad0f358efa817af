// Reading a page whole and replacing it safely.
#pragma once

#include <optional>
#include <string>

namespace helpslim {

// The whole file; nullopt when it cannot be opened or read whole.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file's content: written to a temporary file beside it (with the old file's
// permissions) and renamed over it, so a failed write leaves the old content. True on success.
bool ReplaceFile(const std::string& path, const std::string& content);

}  // namespace helpslim
