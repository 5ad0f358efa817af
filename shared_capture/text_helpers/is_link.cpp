#include "shared_capture/text_helpers/text_helpers.h"

#include <cstring>
#include <strings.h>

// Only ASCII letters are folded: the system code page is UTF-8, and the schemes are ASCII.
int IsLink(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  if (std::strpbrk(text, "\r\n") != nullptr) return 0;
  for (const char* scheme : {"http://", "https://", "file://"}) {
    if (strncasecmp(text, scheme, std::strlen(scheme)) == 0) return 1;
  }
  return 0;
}
