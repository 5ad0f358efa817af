/*
 * Converts UTF-16 text and GUIDs to narrow text, and narrow text to a BSTR.
 */
#include "shared_capture/settings/settings.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <string>

std::unique_ptr<char[]> ToAnsi(const WCHAR* wide) {
  QByteArray converted;
  if (wide != nullptr) converted = QString::fromUtf16(wide).toUtf8();
  // The extra byte is never overwritten and so ends the text.
  auto buffer = std::make_unique<char[]>(static_cast<size_t>(converted.size()) + 1);  // zeroed
  std::memcpy(buffer.get(), converted.constData(), static_cast<size_t>(converted.size()));
  return buffer;
}

// Null becomes an empty BSTR, which leaves a null result to mean failed allocation.
BSTR ToBstr(const char* text) { return BstrFromUtf8(text != nullptr ? text : ""); }

std::string GuidToText(const GUID& guid) { return GuidText(guid); }

void GuidToText(const GUID& guid, char* buffer) {
  if (buffer == nullptr) return;
  std::string text = GuidText(guid);
  std::memcpy(buffer, text.c_str(), text.size() + 1);  // 39 bytes; callers give at least 260
}
