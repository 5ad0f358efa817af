/*
 * Runs two separate searches over the same data, one for the address and one for the first '<'.
 */
#include "shared_capture/text_helpers/text_helpers.h"

#include <cstring>

const char* ReadSourceUrl(const char* data, std::string& sourceUrl) {
  if (data == nullptr) return nullptr;
  static constexpr char kMarker[] = "SourceURL:";
  if (const char* found = std::strstr(data, kMarker)) {
    const char* start = found + std::strlen(kMarker);
    const char* end = std::strchr(start, '\n');
    if (end == nullptr) {
      // Without a line feed the value runs to the terminator.
      end = start + std::strlen(start);
    } else if (end > start && end[-1] == '\r') {
      --end;
    }
    sourceUrl.assign(start, end);
  }
  return std::strchr(data, '<');
}
