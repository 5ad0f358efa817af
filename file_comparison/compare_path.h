// Finding every pair of files with the same content in a folder tree.
#pragma once

#include "file_comparison/twinfile.h"

namespace twinfile {

// The walk, the digests, one sort and one pass over neighbours, reporting to the sink as the
// library's `ComparePath` export documents.
int ComparePathWithSink(const char* folder, ComparePathSink* sink);

}  // namespace twinfile
