// Public interface of the file comparison library "chm/Twinfile.DLL".
//
// Callers load the library at run time and look the two exports up by name:
//   TwinfileFunction    compare = (TwinfileFunction)dlsym(lib, "Twinfile");
//   ComparePathFunction walk    = (ComparePathFunction)dlsym(lib, "ComparePath");
// Paths are narrow strings in UTF-8 (the system's code page), with '/' as the separator.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ComparePathSink ComparePathSink;

// The operations of a sink, in this order; each receives the sink itself first. An object that
// also needs a destructor puts it after these three: the library never calls beyond the third.
typedef struct ComparePathSinkTable {
  // Asked for every entry the walk finds (files, folders, "." and ".."), with its full path.
  // `include` holds 1 on entry; the entry is used only when the result is 0 and *include is
  // still 1 afterwards. Clearing it for a folder prunes that folder's whole sub-tree.
  int (*IncludePath)(ComparePathSink* self, const char* path, int* include);
  // Two files with the same content. 0 = go on; any other value stops the comparison at once.
  int (*SameFile)(ComparePathSink* self, const char* first, const char* second);
  // Progress in percent, from 10 to 100. The result is ignored.
  int (*Progress)(ComparePathSink* self, int percentage);
} ComparePathSinkTable;

// A sink is any object whose first field points to its operation table.
struct ComparePathSink {
  const ComparePathSinkTable* table;
};

// 0 when both files have the same size and bytes; -1 when lhs is shorter, or sizes are equal and
// lhs is smaller at the first differing byte, or sizes are equal and either file cannot be
// opened; 1 when lhs is longer, or sizes are equal and lhs is greater at the first differing
// byte. A file whose size cannot be read counts as size 0.
int Twinfile(const char* lhs, const char* rhs);

// Walks the folder tree and reports every pair of files with the same content to the sink:
// a group of n equal files as n - 1 calls chaining neighbours. Returns 0 when folder or sink is
// null or when SameFile asked to stop, 1 when the whole comparison ran. The sink is called on
// the calling thread only.
int ComparePath(const char* folder, ComparePathSink* sink);

typedef int (*TwinfileFunction)(const char* lhs, const char* rhs);
typedef int (*ComparePathFunction)(const char* folder, ComparePathSink* sink);

#ifdef __cplusplus
}
#endif
