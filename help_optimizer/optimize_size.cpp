// The export OptimizeSize: merging references to files with equal content.
#include "help_optimizer/helpslim.h"

#include "file_comparison/twinfile.h"
#include "help_optimizer/attribute_rules.h"
#include "help_optimizer/loaded_library.h"
#include "help_optimizer/page_list.h"
#include "help_optimizer/paths.h"
#include "help_optimizer/progress.h"

#include <cstring>

namespace helpslim {
namespace {

// The sink handed to ComparePath: pages and "_files" folders take part; equal pairs go into the
// groups.
struct GroupingSink final {
  ComparePathSink sink;
  DuplicateGroups* groups;
  HelpslimProgress progress;

  // The cast back from ComparePathSink* works only while `sink` stays the first member.
  static GroupingSink* Self(ComparePathSink* s) { return reinterpret_cast<GroupingSink*>(s); }
  static int IncludePath(ComparePathSink*, const char* path, int* include) {
    // A case-sensitive substring test on the whole path: "a.html" and "x_files/p.png" leave
    // *include as the caller set it, "a.png" sets it to 0.
    if (std::strstr(path, ".htm") == nullptr && std::strstr(path, "_files") == nullptr) {
      *include = 0;
    }
    return 0;
  }
  static int SameFile(ComparePathSink* s, const char* first, const char* second) {
    GroupingSink* self = Self(s);
    if (self->groups->AddPair(first, second)) {
      Report(self->progress, "Same file found: " + NameOf(first) + "=" + NameOf(second));
    }
    return 0;
  }
  static int Progress(ComparePathSink*, int) { return 0; }
  static constexpr ComparePathSinkTable kTable{&IncludePath, &SameFile, &Progress};
};

DuplicateGroups FindDuplicates(const std::string& folder, HelpslimProgress progress) {
  DuplicateGroups groups;
  LoadedLibrary twinfile(OwnFolder() + "chm/Twinfile.DLL");
  const auto comparePath = twinfile.Function<ComparePathFunction>("ComparePath");
  // Without the library or its export the groups stay empty, and OptimizeSize still runs the pages
  // through the rule.
  if (comparePath == nullptr) return groups;
  GroupingSink sink{{&GroupingSink::kTable}, &groups, progress};
  comparePath(folder.c_str(), &sink.sink);
  return groups;
}

}  // namespace
}  // namespace helpslim

extern "C" __attribute__((visibility("default"))) int OptimizeSize(const char* folder,
                                                                    HelpslimProgress progress) {
  using namespace helpslim;
  try {
    Report(progress, "Finding same file...");
    // A null folder becomes "", for which AbsoluteFolder returns "", so the call ends before any
    // file is touched.
    const std::string project = AbsoluteFolder(folder != nullptr ? folder : "");
    if (project.empty()) return 0;
    // The comparison finishes before the first page is rewritten, because rewriting changes the
    // very bytes being compared. The rule below holds a reference to `groups`, which therefore has
    // to outlive the loop.
    const DuplicateGroups groups = FindDuplicates(project, progress);
    const std::vector<std::string> pages = CollectPages(project);

    // Has to stay loaded until the loop ends: `functions` holds pointers into this library.
    LoadedLibrary tagsift(TagsiftPath());
    const TagsiftFunctions functions = BindTagsift(tagsift);
    const TagRule rule = [&groups](const char* tag, int kind, const PageContext& page) {
      return SourceRuleRewrite(tag, kind, page, groups);
    };
    for (const std::string& page : pages) {
      Report(progress, "Optimizing file size: " + NameOf(page));
      // The page's own path is also its base source, and `true` asks for the root address as well.
      RewritePage(page, page, true, functions, rule);
    }
  } catch (...) {
    // Out of memory: the pages not yet rewritten keep their bytes.
  }
  return 0;
}
