/*
 * Converts template sizes to pixels with integer arithmetic on the font's measurements.
 */
#include "platform/ui/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QVariant>
#include <QWidget>

QSize DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Halving after adding one rounds to nearest: 390 pixels give 15, then 16 / 2 = 8.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QSize DialogUnitsToPixels(QSize units, const QFont& font) {
  const QSize base = DialogBaseUnits(font);
  // Multiplying first keeps the fraction: 50 units at base width 7 give 350 / 4 = 87.
  return {units.width() * base.width() / 4, units.height() * base.height() / 8};
}

void ApplyTemplateSize(QWidget& dialog) {
  const QVariant units = dialog.property("dialogUnits");
  if (!units.isValid()) return;
  QSize size = DialogUnitsToPixels(units.toSize(), dialog.font());
  // Width and height are raised independently.
  if (dialog.layout()) size = size.expandedTo(dialog.layout()->minimumSize());
  dialog.resize(size);
}
