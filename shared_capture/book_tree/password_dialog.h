// The password dialog 1029: asks for the password of a protected book or folder.
#pragma once

#include "platform/ui/numbered_dialog.h"

#include <memory>
#include <string>

namespace Ui {
class Dialog1029;
}

class PasswordDialog final : public NumberedDialog {
 public:
  explicit PasswordDialog(QWidget* owner = nullptr);
  ~PasswordDialog() override;
  // The entered text (at most 20 characters), valid after OK.
  std::string Entered() const;

 private:
  void OnInitDialog() override;
  std::unique_ptr<Ui::Dialog1029> ui_;
};

// Shows the dialog owned by `owner`'s window; true with the entered text after OK.
bool AskPassword(QWidget* owner, std::string& entered);
