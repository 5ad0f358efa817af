/*
 * Decodes UTF-8 through a QString and copies its UTF-16 units into a new BSTR.
 */
#include "shared_capture/text_helpers/text_helpers.h"

#include <QString>

#include <cstring>

BSTR DecodeUtf8(const char* utf8) {
  if (utf8 == nullptr) return nullptr;
  const QString decoded = QString::fromUtf8(utf8, static_cast<qsizetype>(std::strlen(utf8)));
  if (decoded.isEmpty()) return nullptr;
  // The length counts UTF-16 units, so U+1F600 counts as two.
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(decoded.utf16()),
                           static_cast<UINT>(decoded.size()));
}
