// Fuzzes the "HTML Format" builder and the byte decoders in front of it: the input is the
// text/html bytes and the source-address bytes, split at the first zero byte pair. The header's
// offsets must point into the data, the first '<' must be the HTML's, and the SourceURL reader
// must find one line.
#include "shared_capture/html_clipboard/html_format.h"
#include "shared_capture/text_helpers/text_helpers.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(std::string("\0\0", 2));
  const std::string htmlBytes = input.substr(0, split);
  const std::string sourceBytes = split == std::string::npos ? "" : input.substr(split + 2);

  const std::string html = HtmlBytesToUtf8(htmlBytes);
  const std::string source = SourceAddressToUtf8(sourceBytes, (size & 1) != 0);
  if (source.find_first_of("\r\n") != std::string::npos) std::abort();
  const std::string built = BuildHtmlFormat(html, source);

  const HtmlFormatOffsets offsets = ReadHtmlFormatOffsets(built);
  const long long length = static_cast<long long>(built.size());
  if (offsets.startHtml < 0 || offsets.endHtml != length || offsets.startFragment < offsets.startHtml ||
      offsets.endFragment < offsets.startFragment || offsets.endFragment > length) {
    std::abort();
  }
  if (built.find('\0') != std::string::npos) std::abort();
  std::string url;
  const char* start = ReadSourceUrl(built.c_str(), url);
  if (start == nullptr || start - built.c_str() != offsets.startHtml) std::abort();
  if (url.find_first_of("\r\n<") != std::string::npos) std::abort();
  return 0;
}
