/*
 * Joins a QDialog built from a template to a published window and to the platform's modal loop.
 * FinishTemplate looks up buttons 1 and 2, so the controls must exist before it is called. DoModal
 * initializes the dialog on its first call only, then runs it.
 */
#include "platform/ui/numbered_dialog.h"

#include "platform/ui/dialog_units.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/system_window.h"

#include <QAbstractButton>
#include <QLayout>
#include <QScreen>
#include <QVariant>

NumberedDialog::NumberedDialog(QWidget* owner) : QDialog(owner) {}

NumberedDialog::~NumberedDialog() = default;

int NumberedDialog::Number() const { return property("dialogNumber").toInt(); }

HWND NumberedDialog::Handle() const { return window_ ? window_->Handle() : nullptr; }

void NumberedDialog::FinishTemplate() {
  // Published under its caption, as the window station knows dialogs.
  window_ = std::make_unique<SystemWindow>(*this, windowTitle().toStdString(), "#32770");
  ApplyTemplateSize(*this);
  // A template without this button, or with a control that is no button under its number, is left
  // unwired.
  if (auto* ok = ControlAs<QAbstractButton>(IDOK)) {
    connect(ok, &QAbstractButton::clicked, this, [this] { OnOK(); });
  }
  if (auto* cancel = ControlAs<QAbstractButton>(IDCANCEL)) {
    connect(cancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
  }
}

int NumberedDialog::DoModal() {
  if (!initialized_) {
    initialized_ = true;
    OnInitDialog();
    // Localized texts may need more room than the template's size gives.
    if (layout()) resize(size().expandedTo(layout()->minimumSize()));
  }
  // The leading :: picks the platform function; without it the name would mean this method.
  return ::DoModal(*this);
}

void NumberedDialog::CentreOn(const QWidget* window) {
  QRect area;
  if (window && window->width() > 0) {
    area = window->frameGeometry();
  } else if (const QScreen* screen = this->screen()) {
    area = screen->availableGeometry();
  }
  // move places the top left corner: a 300 by 200 dialog centred on (500, 400) goes to (350, 300).
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}
