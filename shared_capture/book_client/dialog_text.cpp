#include "shared_capture/book_client/dialog_text.h"

#include "platform/ui/window_widget.h"
#include "shared_capture/book_client/book_client.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace BookClient {
namespace {

QWidget* FindControl(QWidget* dialog, int itemId) {
  const QString name = QString::number(itemId);
  const QList<QWidget*> children = dialog->findChildren<QWidget*>();
  for (QWidget* child : children) {
    QVariant id = child->property("controlId");
    if (id.isValid() && id.toInt() == itemId) return child;
  }
  for (QWidget* child : children) {
    if (child->objectName() == name) return child;
  }
  return nullptr;
}

}  // namespace

int SetDialogItemText(HWND dialog, int itemId, const char* key) {
  QWidget* window = WidgetOfWindow(dialog);
  if (!window) return 0;
  QWidget* target = itemId == 0 ? window : FindControl(window, itemId);
  if (!target) return 0;
  const QString text = QString::fromStdString(LoadText(key));
  if (text.isEmpty()) return 0;
  if (itemId == 0) {
    target->setWindowTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(target)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(target)) {
    group->setTitle(text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
    edit->setText(text);
  } else {
    target->setWindowTitle(text);
  }
  return 1;
}

}  // namespace BookClient
