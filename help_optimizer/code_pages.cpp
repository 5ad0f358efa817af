/*
 * Converts text between a page's code page and UTF-8 through iconv. Both public functions first
 * sort out the cases that need no conversion, then look up an iconv name and hand the text to one
 * shared loop, differing only in direction. Each conversion opens and closes its own descriptor,
 * so no shift state carries over from one call to the next.
 */
#include "help_optimizer/code_pages.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <utility>

namespace helpslim {
namespace {

// iconv names of the code pages of the charset-name table.
const char* IconvName(unsigned codePage) {
  static constexpr std::array<std::pair<unsigned, const char*>, 23> kNames{{
      {852, "CP852"},         {866, "CP866"},         {874, "CP874"},
      {932, "CP932"},         {936, "CP936"},         {949, "CP949"},
      {950, "CP950"},         {1250, "CP1250"},       {1251, "CP1251"},
      {1252, "CP1252"},       {1253, "CP1253"},       {1254, "CP1254"},
      {1255, "CP1255"},       {1256, "CP1256"},       {1257, "CP1257"},
      {1258, "CP1258"},       {20866, "KOI8-R"},      {28592, "ISO-8859-2"},
      {50220, "ISO-2022-JP"}, {50221, "ISO-2022-JP"}, {50225, "ISO-2022-KR"},
      {51932, "EUC-JP"},      {65000, "UTF-7"},
  }};
  for (const auto& [page, name] : kNames) {
    if (page == codePage) return name;
  }
  return nullptr;
}

// Gives all of the converted text or nullopt, never a part: output gathered before a bad character
// is dropped.
std::optional<std::string> Convert(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::string input(text);
  char* in = input.data();
  std::size_t inLeft = input.size();
  char buffer[1024];
  bool ok = true;
  for (;;) {
    char* outAt = buffer;
    std::size_t outLeft = sizeof buffer;
    // With no input left, iconv gets a null input, which only resets its state, so empty text
    // succeeds with an empty result.
    const std::size_t result = iconv(cd, inLeft > 0 ? &in : nullptr, &inLeft, &outAt, &outLeft);
    // Must come before the result is tested, since a full buffer is reported as an error although
    // its bytes are good. 3000 ASCII bytes take three passes: 1024, 1024 and 952.
    out.append(buffer, outAt - buffer);
    if (result != static_cast<std::size_t>(-1)) {
      if (inLeft == 0) {
        // Flush a stateful encoding's closing shift sequence.
        outAt = buffer;
        outLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &outAt, &outLeft);
        out.append(buffer, outAt - buffer);
        break;
      }
      continue;
    }
    // E2BIG only means the buffer is full, and the loop goes on from where in now points. An
    // invalid or cut-off character ends the conversion.
    if (errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> FromPageCodePage(std::string_view text, unsigned from) {
  if (from == 0 || from == 65001) return std::string(text);
  const char* name = IconvName(from);
  // A code page outside the table is not a failure: the bytes pass through unchanged, and
  // ToPageCodePage does the same on the way back.
  if (name == nullptr) return std::string(text);
  return Convert(text, "UTF-8", name);
}

std::optional<std::string> ToPageCodePage(std::string_view text, unsigned to) {
  if (to == 0 || to == 65001) return std::string(text);
  const char* name = IconvName(to);
  if (name == nullptr) return std::string(text);
  return Convert(text, name, "UTF-8");
}

}  // namespace helpslim
