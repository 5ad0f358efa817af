/*
 * Centres a dialog by its current size, so it must run once that is settled, as CentredDialog does
 * after the base showEvent.
 */
#include "platform/ui/centred_dialog.h"

#include <QScreen>

void CentreOnOwnersScreen(QWidget& dialog) {
  const QWidget* owner = dialog.parentWidget();
  if (!owner) return;  // Qt places an unowned dialog itself
  const QScreen* screen = owner->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}
