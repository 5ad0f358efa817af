#include "shared_capture/text_helpers/text_helpers.h"

#include "shared_capture/text_helpers/ascii_case.h"

#include <cstring>

// Only ASCII letters are folded, in every locale: the schemes are ASCII and the system code page
// is UTF-8.
int IsLink(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  if (std::strpbrk(text, "\r\n") != nullptr) return 0;
  for (const char* scheme : {"http://", "https://", "file://"}) {
    if (EqualNoCase(text, scheme, std::strlen(scheme))) return 1;
  }
  return 0;
}
