// Fuzzes the "charset=" reader: a name found never holds its end characters and comes from
// right after the marker.
#include "shared_capture/text_helpers/text_helpers.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string html(reinterpret_cast<const char*>(data), size);
  std::string name = "untouched";
  const int found = ReadCharset(html.c_str(), name);
  if (found == 0) {
    if (name != "untouched") std::abort();
    return 0;
  }
  if (found != 1 || name.find_first_of("\">") != std::string::npos) std::abort();
  const char* marker = FindNoCase(html.c_str(), "charset=");
  if (marker == nullptr || std::string(marker + 8).rfind(name, 0) != 0) std::abort();
  CodePageOfCharset(name.c_str());
  return 0;
}
