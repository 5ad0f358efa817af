/*
 * Runs the password prompt as a modal dialog. AskPassword builds a dialog for one question, and
 * the texts and the empty, focused edit field are set up in OnInitDialog.
 */
#include "shared_capture/book_tree/password_dialog.h"

#include "shared_capture/book_client/dialog_text.h"
#include "ui_1029.h"

#include <QLineEdit>

PasswordDialog::PasswordDialog(QWidget* owner)
    : NumberedDialog(owner ? owner->window() : nullptr), ui_(std::make_unique<Ui::Dialog1029>()) {
  ui_->setupUi(this);
  FinishTemplate();
}

// Defined here because destroying the unique_ptr needs the complete Ui::Dialog1029, which the
// header only declares.
PasswordDialog::~PasswordDialog() = default;

void PasswordDialog::OnInitDialog() {
  BookClient::SetDialogItemText(Handle(), 0, "strEnterPassword");
  BookClient::SetDialogItemText(Handle(), 1062, "strEnterPassword");
  BookClient::SetDialogItemText(Handle(), IDOK, "strOK");
  BookClient::SetDialogItemText(Handle(), IDCANCEL, "strCancel");
  ui_->edit1030->clear();
  ui_->edit1030->setFocus();
}

std::string PasswordDialog::Entered() const { return ui_->edit1030->text().toStdString(); }

bool AskPassword(QWidget* owner, std::string& entered) {
  PasswordDialog dialog(owner);
  // On any result but IDOK the caller's string is left untouched.
  if (dialog.DoModal() != IDOK) return false;
  entered = dialog.Entered();
  return true;
}
