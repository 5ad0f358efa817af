/*
 * Ties the system's HTML clipboard format to a translator that builds its data from the MIME types
 * on offer.
 */
#include "shared_capture/html_clipboard/clipboard_html_format.h"

#include "platform/clipboard/clipboard.h"
#include "shared_capture/html_clipboard/mime_html_format.h"

UINT RegisterHtmlClipboardFormat() {
  // The initialiser runs once, even when first calls coincide.
  static const UINT format = [] {
    const UINT number = RegisterClipboardFormat("HTML Format");
    SetClipboardFormatTranslator(number, [](const QMimeData& offered) {
      return HtmlFormatFromMimeData(offered);
    });
    return number;
  }();
  return format;
}
