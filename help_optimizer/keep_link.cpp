// The export KeepLink: pointing links to downloaded addresses at their local copies.
#include "help_optimizer/helpslim.h"

#include "help_optimizer/attribute_rules.h"
#include "help_optimizer/loaded_library.h"
#include "help_optimizer/paths.h"
#include "help_optimizer/progress.h"

#include <strings.h>

#include <cstring>

extern "C" __attribute__((visibility("default"))) int KeepLink(const char* root, const char* list,
                                                                HelpslimProgress progress) {
  using namespace helpslim;
  // Covers parsing and loading too, because no exception may leave a C interface.
  try {
    std::vector<LinkRecord> records = ParseLinkList(list);
    // Brings records of the same file together, which the duplicate test in the loop below relies
    // on.
    SortIntoFileOrder(records);

    // Must outlive functions, index and rule, which call into the loaded library.
    LoadedLibrary tagsift(TagsiftPath());
    const TagsiftFunctions functions = BindTagsift(tagsift);
    const AddressIndex index(records, functions);
    // With root /out/ the length is 5, and /out/a/b.htm becomes a/b.htm. A null root keeps the
    // full path.
    const std::size_t rootLength = root != nullptr ? std::strlen(root) : 0;
    const TagRule rule = [&index, rootLength](const char* tag, int kind, const PageContext& page) {
      return LinkRuleRewrite(tag, kind, page, index, rootLength);
    };

    std::string processedLast;
    for (const LinkRecord& record : records) {
      // A file listed twice is rewritten once, with the address listed first, as the sort is
      // stable. An empty file name equals the initial value and is skipped.
      if (strcasecmp(record.file.c_str(), processedLast.c_str()) == 0) continue;
      Report(progress, "Keeping hyperlink: " + NameOf(record.file));
      RewritePage(record.file, record.address, false, functions, rule);
      processedLast = record.file;
    }
  } catch (...) {
    // Out of memory: the files not yet rewritten keep their bytes.
  }
  return 0;
}
