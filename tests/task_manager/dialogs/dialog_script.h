// Acting as the user on the dialogs a test opens: each modal dialog, when it comes up, runs the
// next step queued for its template ("Dialog1014", ...); controls are found by their numbers.
#pragma once

#include "platform/ui/dialog_controls.h"
#include "platform/ui/modal_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

namespace task_dialogs_test {

// Steps are queued per dialog object name and used up first in, first out. Queue them with Then
// before the code under test opens the dialog, since a modal dialog blocks its caller until it
// closes.
class DialogScript {
 public:
  using Step = std::function<void(QDialog&)>;
  DialogScript() {
    // The hook holds this object's address, so the script must stay alive while dialogs can open.
    previous_ = SetModalDialogHook([this](QDialog& dialog) {
      auto& steps = steps_[dialog.objectName()];
      ++shown_[dialog.objectName()];
      if (steps.empty()) return;  // left open: the platform cancels it
      // The step leaves the queue before it runs, because it may itself open a dialog and re-enter
      // this hook; a nested dialog of the same name then gets the next step and not this one
      // again.
      Step step = std::move(steps.front());
      steps.pop_front();
      step(dialog);
    });
  }
  // Puts back the hook found at construction, so nested scripts must end in reverse order of their
  // creation.
  ~DialogScript() { SetModalDialogHook(previous_); }
  void Then(const QString& dialog, Step step) { steps_[dialog].push_back(std::move(step)); }
  // Counts dialogs that had no step queued too, so a test can notice one it did not expect.
  int Shown(const QString& dialog) { return shown_[dialog]; }

 private:
  ModalDialogHook previous_;
  std::map<QString, std::deque<Step>> steps_;
  std::map<QString, int> shown_;
};

// A missing control, or one of another class, records a test failure but does not stop the test,
// so callers must check the result for null.
template <typename Control>
Control* Find(QDialog& dialog, int number) {
  auto* control = qobject_cast<Control*>(FindControl(&dialog, number));
  EXPECT_NE(control, nullptr) << "control " << number << " of " << dialog.objectName().toStdString();
  return control;
}
inline void Type(QDialog& dialog, int number, const QString& text) {
  if (auto* edit = Find<QLineEdit>(dialog, number)) edit->setText(text);
}
// Unlike Find, this records no failure for a missing control: it gives an empty string, which
// looks the same as an empty field.
inline QString TextOf(QDialog& dialog, int number) {
  QWidget* control = FindControl(&dialog, number);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  return control ? control->windowTitle() : QString();
}
inline void Press(QDialog& dialog, int number) {
  // click() does nothing on a disabled button, as with a real user.
  if (auto* button = Find<QAbstractButton>(dialog, number)) button->click();
}

}  // namespace task_dialogs_test
