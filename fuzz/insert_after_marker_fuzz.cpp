// Fuzzes case-blind marker insertion: the input is text, insertion and marker separated by zero
// bytes; the result must be exactly the text with the insertion at the one right place.
#include "shared_capture/text_helpers/text_helpers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string parts[3];
  int part = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (++part == 3) break;
      continue;
    }
    parts[part] += static_cast<char>(data[i]);
  }
  const std::string& text = parts[0];
  const std::string& insertion = parts[1];
  const std::string& marker = parts[2];
  const std::unique_ptr<char[]> result =
      InsertAfterMarker(text.c_str(), insertion.c_str(), marker.c_str());
  if (!result) std::abort();
  const char* found = FindNoCase(text.c_str(), marker.c_str());
  const std::size_t at = found ? (found - text.c_str()) + marker.size() : 0;
  const std::string expected = text.substr(0, at) + insertion + text.substr(at);
  if (std::strlen(result.get()) != expected.size() || expected != result.get()) std::abort();
  return 0;
}
