#include "outside/tagsift/tagsift.h"
#include "outside/tagsift/tokenizer.h"

#include <array>
#include <utility>

namespace tagsift {

int KindOfTag(std::string_view lowerName, bool isEndTag) {
  if (isEndTag) return TAGSIFT_END_TAG;
  static constexpr std::array<std::pair<std::string_view, int>, 19> kKinds{{
      {"img", TAGSIFT_IMG},       {"image", TAGSIFT_IMG},       {"script", TAGSIFT_SCRIPT},
      {"frame", TAGSIFT_FRAME},   {"style", TAGSIFT_STYLE},     {"iframe", TAGSIFT_IFRAME},
      {"meta", TAGSIFT_META},     {"embed", TAGSIFT_EMBED},     {"body", TAGSIFT_BODY},
      {"input", TAGSIFT_INPUT},   {"a", TAGSIFT_ANCHOR},        {"source", TAGSIFT_SOURCE},
      {"track", TAGSIFT_SOURCE},  {"link", TAGSIFT_LINK},       {"audio", TAGSIFT_MEDIA},
      {"video", TAGSIFT_MEDIA},   {"bgsound", TAGSIFT_MEDIA},   {"!--", TAGSIFT_COMMENT},
      {"!", TAGSIFT_DECLARATION},
  }};
  for (const auto& [name, kind] : kKinds) {
    if (name == lowerName) return kind;
  }
  if (lowerName == "?") return TAGSIFT_DECLARATION;
  return TAGSIFT_OTHER;
}

}  // namespace tagsift
