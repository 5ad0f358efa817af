// Fuzzes the "SourceURL:" reader of "HTML Format" data: the HTML start must be the first '<' of
// the data and the address a single line taken from inside it.
#include "shared_capture/text_helpers/text_helpers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // stops at a zero below
  std::string url = "\n";
  const char* html = ReadSourceUrl(text.c_str(), url);
  if (html != std::strchr(text.c_str(), '<')) std::abort();
  const bool hasHeader = std::strstr(text.c_str(), "SourceURL:") != nullptr;
  if (hasHeader == (url == "\n")) std::abort();
  if (hasHeader && (url.find('\n') != std::string::npos || text.find(url) == std::string::npos)) {
    std::abort();
  }
  return 0;
}
