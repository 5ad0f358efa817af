// A dialog of the system built from its numbered template (resources/<deliverable>/dialogs/
// <number>.ui): a QDialog that is also a published window, so SetDialogItemText and the
// dialog's other helpers find it and its controls by their numbers.
//
//   class PasswordDialog final : public NumberedDialog {
//     PasswordDialog(QWidget* owner) : NumberedDialog(owner) { ui_.setupUi(this); FinishTemplate(); }
//     void OnInitDialog() override { ... }
//     Ui::Dialog1029 ui_;
//   };
//
// OK (control 1) and Cancel (control 2) call OnOK and OnCancel; Escape cancels.
#pragma once

#include "platform/ui/dialog_controls.h"
#include "platform/ui/message_box.h"  // IDOK, IDCANCEL
#include "platform/win_types.h"

#include <QDialog>

#include <memory>

class SystemWindow;

class NumberedDialog : public QDialog {
 public:
  explicit NumberedDialog(QWidget* owner = nullptr);
  ~NumberedDialog() override;

  // The template's number ("dialogNumber" property), 0 before FinishTemplate.
  int Number() const;
  HWND Handle() const;
  QWidget* Control(int number) const { return FindControl(const_cast<NumberedDialog*>(this), number); }
  template <typename Control>
  Control* ControlAs(int number) const {
    return qobject_cast<Control*>(this->Control(number));
  }

  // Initializes the dialog and runs it modally through the platform (modal_dialog.h): IDOK or
  // IDCANCEL.
  int DoModal();

 protected:
  // Ends the derived constructor, after the template's setupUi: publishes the window under its
  // caption, sizes it in dialog units, and wires buttons 1 and 2.
  void FinishTemplate();
  // Runs once, just before the dialog is first shown by DoModal.
  virtual void OnInitDialog() {}
  virtual void OnOK() { accept(); }
  virtual void OnCancel() { reject(); }
  // Centres the dialog on a window (the hidden main window of a program, for example).
  void CentreOn(const QWidget* window);

 private:
  std::unique_ptr<SystemWindow> window_;
  bool initialized_ = false;
};
