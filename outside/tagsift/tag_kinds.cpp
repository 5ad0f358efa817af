#include "outside/tagsift/tagsift.h"
#include "outside/tagsift/tokenizer.h"

namespace tagsift {

// Every tag of a page comes here, so the names are sorted by length first: a name is compared
// only with the few of its own length.
int KindOfTag(std::string_view lowerName, bool isEndTag) {
  if (isEndTag) return TAGSIFT_END_TAG;
  const std::string_view n = lowerName;
  switch (n.size()) {
    case 1:
      if (n == "a") return TAGSIFT_ANCHOR;
      if (n == "!" || n == "?") return TAGSIFT_DECLARATION;
      break;
    case 3:
      if (n == "img") return TAGSIFT_IMG;
      if (n == "!--") return TAGSIFT_COMMENT;
      break;
    case 4:
      if (n == "meta") return TAGSIFT_META;
      if (n == "body") return TAGSIFT_BODY;
      if (n == "link") return TAGSIFT_LINK;
      break;
    case 5:
      if (n == "image") return TAGSIFT_IMG;
      if (n == "frame") return TAGSIFT_FRAME;
      if (n == "style") return TAGSIFT_STYLE;
      if (n == "embed") return TAGSIFT_EMBED;
      if (n == "input") return TAGSIFT_INPUT;
      if (n == "track") return TAGSIFT_SOURCE;
      if (n == "audio" || n == "video") return TAGSIFT_MEDIA;
      break;
    case 6:
      if (n == "script") return TAGSIFT_SCRIPT;
      if (n == "iframe") return TAGSIFT_IFRAME;
      if (n == "source") return TAGSIFT_SOURCE;
      break;
    case 7:
      if (n == "bgsound") return TAGSIFT_MEDIA;
      break;
    default:
      break;
  }
  return TAGSIFT_OTHER;
}

}  // namespace tagsift
