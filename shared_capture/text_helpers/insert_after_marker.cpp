/*
 * Joins three pieces in one new buffer: the text up to the marker's end, the insertion and the
 * rest of the text.
 */
#include "shared_capture/text_helpers/text_helpers.h"

#include <cstring>
#include <new>

std::unique_ptr<char[]> InsertAfterMarker(const char* text, const char* insertion,
                                          const char* marker) {
  if (text == nullptr) text = "";
  if (insertion == nullptr) insertion = "";
  const std::size_t textLength = std::strlen(text);
  const std::size_t insertionLength = std::strlen(insertion);
  const char* found = marker != nullptr ? FindNoCase(text, marker) : nullptr;
  // For text "a<b>c" and marker "<b>" this is 1 + 3 = 4; without a match, 0 puts the insertion in
  // front.
  const std::size_t head = found != nullptr ? (found - text) + std::strlen(marker) : 0;

  // With nothrow a failed allocation gives nullptr, not an exception.
  std::unique_ptr<char[]> result(new (std::nothrow) char[textLength + insertionLength + 1]);
  if (!result) return nullptr;
  std::memcpy(result.get(), text, head);
  std::memcpy(result.get() + head, insertion, insertionLength);
  std::memcpy(result.get() + head + insertionLength, text + head, textLength - head);
  result[textLength + insertionLength] = '\0';
  return result;
}
