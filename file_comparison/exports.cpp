// The two C exports of the library; nothing else is visible outside it.
#include "file_comparison/compare_path.h"
#include "file_comparison/file_compare.h"
#include "file_comparison/twinfile.h"

#define TWINFILE_EXPORT extern "C" __attribute__((visibility("default")))

// No C++ exception may cross into a C caller: a failure inside (out of memory) is answered like
// a comparison that could not be made.
TWINFILE_EXPORT int Twinfile(const char* lhs, const char* rhs) {
  try {
    return twinfile::CompareFiles(lhs, rhs);
  } catch (...) {
    return -1;
  }
}

TWINFILE_EXPORT int ComparePath(const char* folder, ComparePathSink* sink) {
  try {
    return twinfile::ComparePathWithSink(folder, sink);
  } catch (...) {
    return 0;
  }
}
