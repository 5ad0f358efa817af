/*
 * Finds a dialog's controls by number and sets their text in whichever way suits the widget's
 * class. GetDlgItem turns a window handle into a widget and searches it with FindControl, and
 * SetDlgItemText builds on that.
 */
#include "platform/ui/dialog_controls.h"

#include "platform/ui/window_widget.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kControlIdProperty[] = "controlId";

}  // namespace

void SetControlId(QWidget* control, int controlId) {
  if (control) control->setProperty(kControlIdProperty, controlId);
}

QWidget* FindControl(QWidget* dialog, int controlId) {
  if (!dialog) return nullptr;
  const QList<QWidget*> children = dialog->findChildren<QWidget*>();
  // The property pass covers all descendants before names are tried, so a numbered control wins
  // over one merely named with that number. The isValid test matters for number 0, since a missing
  // property also converts to 0.
  for (QWidget* child : children) {
    const QVariant id = child->property(kControlIdProperty);
    if (id.isValid() && id.toInt() == controlId) return child;
  }
  const QString name = QString::number(controlId);
  for (QWidget* child : children) {
    if (child->objectName() == name) return child;
  }
  return nullptr;
}

QWidget* GetDlgItem(HWND dialog, int controlId) {
  return FindControl(WidgetOfWindow(dialog), controlId);
}

BOOL SetDlgItemText(HWND dialog, int controlId, const char* text) {
  QWidget* control = GetDlgItem(dialog, controlId);
  if (!control) return FALSE;
  // A null text clears the control.
  const QString value = QString::fromUtf8(text ? text : "");
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(value);
  } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(value);
  } else {
    control->setWindowTitle(value);
  }
  return TRUE;
}
