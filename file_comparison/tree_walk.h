// The walk over a folder tree that asks the sink about every entry it finds.
#pragma once

#include "file_comparison/twinfile.h"
#include "file_comparison/walk_entry.h"

#include <vector>

namespace twinfile {

// Appends every regular file of the tree under `folder` that the sink includes, depth first in
// the order the file system lists each folder. Every listed entry, "." and ".." included, is
// asked of the sink's IncludePath first; a folder that is not included is not entered.
void WalkFolder(const char* folder, ComparePathSink& sink, std::vector<WalkEntry>& entries);

}  // namespace twinfile
