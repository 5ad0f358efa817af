#include "shared_capture/text_helpers/text_helpers.h"

#include <cstring>
#include <strings.h>

const char* FindNoCase(const char* text, const char* marker) {
  if (text == nullptr || marker == nullptr) return nullptr;
  const std::size_t markerLength = std::strlen(marker);
  for (const char* at = text;; ++at) {
    if (strncasecmp(at, marker, markerLength) == 0) return at;
    if (*at == '\0') return nullptr;
  }
}
