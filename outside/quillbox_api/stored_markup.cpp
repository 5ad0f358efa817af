/*
 * Chooses a stored page's decoding by the first rule that fits: byte order mark, recorded UTF-8,
 * bytes that pass as UTF-8, and last the recorded charset.
 */
#include "outside/quillbox_api/stored_markup.h"

#include "platform/html/capture/page_charset.h"

namespace book {

namespace {

bool HasByteOrderMark(const QByteArray& markup) {
  return markup.startsWith("\xEF\xBB\xBF") || markup.startsWith("\xFF\xFE") ||
         markup.startsWith("\xFE\xFF");
}

}  // namespace

bool StoredAsUtf8(const QByteArray& markup, const QByteArray& charset) {
  return qbx::capture::IsUtf8Charset(charset) && !HasByteOrderMark(markup);
}

QByteArray StoredMarkupAsUtf8(const QByteArray& markup, const QByteArray& charset) {
  // The mark is cut off here, so marked markup does change even under a UTF-8 charset, and
  // StoredAsUtf8 has to answer false for it.
  if (markup.startsWith("\xEF\xBB\xBF")) return markup.mid(3);
  if (markup.startsWith("\xFF\xFE")) return qbx::capture::DecodeToUtf8(markup, "utf-16le");
  if (markup.startsWith("\xFE\xFF")) return qbx::capture::DecodeToUtf8(markup, "utf-16be");
  if (qbx::capture::IsUtf8Charset(charset)) return markup;
  const bool utf16 = charset.toLower().startsWith("utf-16");
  if (!utf16 && qbx::capture::IsValidUtf8(markup)) return markup;
  return qbx::capture::DecodeToUtf8(markup, charset);
}

}  // namespace book
