/*
 * Tries the marker at each position of the text in turn, the terminator included.
 */
#include "shared_capture/text_helpers/text_helpers.h"

#include "shared_capture/text_helpers/ascii_case.h"

#include <cstring>

const char* FindNoCase(const char* text, const char* marker) {
  if (text == nullptr || marker == nullptr) return nullptr;
  const std::size_t markerLength = std::strlen(marker);
  for (const char* at = text;; ++at) {
    if (EqualNoCase(at, marker, markerLength)) return at;
    // Tested after the comparison, so an empty marker matches even in an empty text.
    if (*at == '\0') return nullptr;
  }
}
