// Comparing two files by size, then byte for byte.
#pragma once

namespace twinfile {

// Three-way comparison of two files: by size first, then by the first differing byte (unsigned).
// Returns 0, -1 or 1 as the library's `Twinfile` export documents; a file whose size cannot be
// read counts as size 0, and equal sizes with a file that cannot be opened or read give -1.
int CompareFiles(const char* lhs, const char* rhs);

}  // namespace twinfile
