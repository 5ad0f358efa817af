/*
 * Converts a whole text with iconv, collecting the output through a fixed buffer. The main loop
 * runs until the input is used up, resuming after a full buffer and, if asked, writing a
 * replacement for each input byte it has to skip. Converter owns the iconv descriptors, so every
 * early return closes them.
 */
#include "shared_capture/code_pages/iconv_convert.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

class Converter final {
 public:
  Converter(const char* from, const char* to) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (IsOpen()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open reports failure as (iconv_t)-1, not as null.
  bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> IconvConvert(std::string_view bytes, const char* from, const char* to,
                                        bool replaceInvalid) {
  Converter converter(from, to);
  if (!converter.IsOpen()) return std::nullopt;
  // The replacement character, in the target encoding, for invalid input.
  std::string replacement;
  if (replaceInvalid) {
    Converter toTarget("UTF-8", to);
    if (!toTarget.IsOpen()) return std::nullopt;
    char source[] = "\xEF\xBF\xBD";
    char* in = source;
    std::size_t inLeft = 3;
    char buffer[16];
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    // If the target cannot hold U+FFFD, the replacement stays empty and invalid input fails the
    // conversion after all.
    if (iconv(toTarget.Get(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) {
      replacement.assign(buffer, out);
    }
  }

  // iconv takes a pointer to non-const input, hence the copy.
  std::string input(bytes);
  char* in = input.data();
  std::size_t inLeft = input.size();
  std::string result;
  char buffer[4096];
  for (;;) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done =
        iconv(converter.Get(), inLeft > 0 ? &in : nullptr, inLeft > 0 ? &inLeft : nullptr, &out,
              &outLeft);
    // Appended before the result is checked, because iconv may have written valid output before it
    // stopped with an error.
    result.append(buffer, out);
    if (done != static_cast<std::size_t>(-1)) {
      if (inLeft == 0) break;
      continue;
    }
    // Only the output buffer was full; iconv has moved `in` past what it converted, so the next
    // round carries on from there.
    if (errno == E2BIG) continue;
    // EILSEQ (invalid or not representable) or EINVAL (cut-off sequence at the end).
    if (!replaceInvalid || replacement.empty() || inLeft == 0) return std::nullopt;
    // Skips a single byte and tries again: UTF-8 "a\xFFb" becomes a, U+FFFD, b, while a cut-off
    // "\xE2\x82" at the end gives two replacements.
    result += replacement;
    ++in;
    --inLeft;
  }
  // Close a stateful encoding's shift sequence.
  char* out = buffer;
  std::size_t outLeft = sizeof buffer;
  if (iconv(converter.Get(), nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  result.append(buffer, out);
  return result;
}
