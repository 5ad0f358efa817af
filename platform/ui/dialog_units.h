// Dialog units: the measure dialog templates are given in. A horizontal unit is a quarter of the
// dialog font's average character width, a vertical unit an eighth of its height, so a dialog
// grows with its font as the templates expect.
#pragma once

#include <QSize>

class QFont;
class QWidget;

// The font's base units: average width of the 52 Latin letters (rounded) and line height.
QSize DialogBaseUnits(const QFont& font);
// Dialog units in pixels for that font (rounded down, as the template rules do).
QSize DialogUnitsToPixels(QSize units, const QFont& font);
// Sizes a dialog built from a template to the template's "dialogUnits" property, never below
// what its layout needs, so a longer localized text is never cut off.
void ApplyTemplateSize(QWidget& dialog);
