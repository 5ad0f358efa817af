/*
 * Sets the caption of a dialog or the text of one of its controls from a localized key. The window
 * and the control are looked up first, so a missing target ends the call before any text is
 * loaded.
 */
#include "shared_capture/book_client/dialog_text.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/window_widget.h"
#include "shared_capture/book_client/book_client.h"

#include <QString>
#include <QWidget>

namespace BookClient {

int SetDialogItemText(HWND dialog, int itemId, const char* key) {
  QWidget* window = WidgetOfWindow(dialog);
  if (!window) return 0;
  if (itemId != 0 && !FindControl(window, itemId)) return 0;
  const std::string text = LoadText(key);
  if (text.empty()) return 0;
  if (itemId == 0) {
    window->setWindowTitle(QString::fromStdString(text));
    return 1;
  }
  return SetDlgItemText(dialog, itemId, text.c_str()) ? 1 : 0;
}

}  // namespace BookClient
