// An up-down control beside a buddy edit: its arrows (and the Up and Down keys in the edit) step
// the edit's number within the control's range and write it back in decimal. The range bounds
// the arrows only: whatever is typed into the edit stays as typed.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class UpDown final : public QWidget {
  Q_OBJECT
 public:
  explicit UpDown(QWidget* parent = nullptr);

  void SetBuddy(QLineEdit* buddy);
  void SetRange(int lower, int upper);
  // Writes the position (within the range) into the buddy.
  void SetPos(int position);
  // The buddy's number as the arrows see it: its leading decimal number, within the range.
  int Pos() const;
  // One step up (+1) or down (-1), as an arrow click.
  void Step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* buddy_ = nullptr;
  QToolButton* up_;
  QToolButton* down_;
  int lower_ = 0;
  int upper_ = 100;
};
