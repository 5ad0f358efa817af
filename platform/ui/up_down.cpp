/*
 * Steps the decimal number in a line edit from two arrow buttons or the edit's Up and Down keys.
 * The position is stored only as the edit's text: Step reads it through Pos, adds the delta and
 * writes it back through SetPos, and both clamp to the range.
 */
#include "platform/ui/up_down.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (QToolButton* button : {up_, down_}) {
    button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
    button->setFocusPolicy(Qt::NoFocus);
    // A button held down keeps sending clicks, each of them one step.
    button->setAutoRepeat(true);
    button->setFixedSize(16, 11);
    column->addWidget(button);
  }
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  setFocusPolicy(Qt::NoFocus);
}

void UpDown::SetBuddy(QLineEdit* buddy) {
  // Null detaches the control: SetPos then does nothing and Pos answers 0 clamped to the range.
  if (buddy_) buddy_->removeEventFilter(this);
  buddy_ = buddy;
  if (buddy_) buddy_->installEventFilter(this);
}

void UpDown::SetRange(int lower, int upper) {
  // The bounds may come in either order, but std::clamp needs the lower one first.
  lower_ = std::min(lower, upper);
  upper_ = std::max(lower, upper);
}

void UpDown::SetPos(int position) {
  if (buddy_) buddy_->setText(QString::number(std::clamp(position, lower_, upper_)));
}

int UpDown::Pos() const {
  // "12abc" reads as 12 and an empty edit as 0, which a range of 5 to 20 turns into 5.
  const long value = buddy_ ? std::strtol(buddy_->text().toUtf8().constData(), nullptr, 10) : 0;
  return static_cast<int>(std::clamp<long>(value, lower_, upper_));
}

// With the range 0 to 100, a typed 250 counts as 100, so one step down writes 99.
void UpDown::Step(int delta) { SetPos(Pos() + delta); }

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      // Returning true consumes the key, so the edit does not handle it as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
