// Fuzzes the address operations: the input is an address, a line feed, and a base.
#include "outside/tagsift/tagsift.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// An answer is always terminated inside its buffer; a failure leaves it empty.
void CheckAnswer(int result, const char* out) {
  const std::size_t length = strnlen(out, TAGSIFT_BUFFER_SIZE);
  Check(length < TAGSIFT_BUFFER_SIZE);
  if (result == 0) Check(length == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  input.resize(strnlen(input.c_str(), input.size()));
  const std::size_t split = input.find('\n');
  const std::string address = input.substr(0, split);
  const std::string base = split == std::string::npos ? "" : input.substr(split + 1);

  char out[TAGSIFT_BUFFER_SIZE];
  int result = BuildAbsURL(address.c_str(), base.c_str(), out);
  CheckAnswer(result, out);
  if (result == 1 && IsLocalURL(out) && out[0] == '/') {
    // A local result is a path: resolving it again against any base gives it back unchanged
    // unless it holds characters that an address reads differently.
    if (std::strpbrk(out, "%?#\\") == nullptr && std::strstr(out, "/.") == nullptr &&
        std::strstr(out, "//") == nullptr && std::strpbrk(out, " \t\n\r\f") == nullptr) {
      char again[TAGSIFT_BUFFER_SIZE];
      Check(BuildAbsURL(out, base.c_str(), again) == 1);
      Check(std::strcmp(again, out) == 0);
    }
  }
  CheckAnswer(GetBaseURL(base.c_str(), out), out);
  CheckAnswer(GetRootURL(base.c_str(), out), out);
  CheckAnswer(EscapeURL(address.c_str(), out), out);
  CheckAnswer(UnescapeURL(address.c_str(), out), out);
  IsEqualURL(address.c_str(), base.c_str());
  IsLocalURL(address.c_str());
  return 0;
}
