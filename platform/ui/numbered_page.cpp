#include "platform/ui/numbered_page.h"

#include "platform/ui/dialog_units.h"
#include "platform/ui/system_window.h"

#include <QVariant>

NumberedPage::NumberedPage(QWidget* parent) : QWidget(parent) {}

NumberedPage::~NumberedPage() = default;

int NumberedPage::Number() const { return property("dialogNumber").toInt(); }

HWND NumberedPage::Handle() const { return window_ ? window_->Handle() : nullptr; }

void NumberedPage::FinishTemplate() {
  window_ = std::make_unique<SystemWindow>(*this, windowTitle().toStdString(), "#32770");
  // In a tab the page takes the sheet's size; the template's size is the least it is given.
  const QSize units = property("dialogUnits").toSize();
  if (units.isValid()) setMinimumSize(DialogUnitsToPixels(units, font()));
}
