/*
 * Cuts the charset name out of HTML, from the marker to the nearest delimiter.
 */
#include "shared_capture/text_helpers/text_helpers.h"

#include <cstring>

int ReadCharset(const char* html, std::string& name) {
  static constexpr char kMarker[] = "charset=";
  const char* found = FindNoCase(html, kMarker);
  // Null html ends here too, since FindNoCase answers nullptr for it.
  if (found == nullptr) return 0;
  const char* start = found + std::strlen(kMarker);
  const char* end = std::strpbrk(start, "\">");
  if (end == nullptr) return 0;
  name.assign(start, end);
  return 1;
}
