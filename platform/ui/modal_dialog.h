// Every modal dialog of the system other than message boxes and file dialogs runs through
// DoModal, so that a test can act as the user instead of a blocked test run:
// - a hook set in-process is called once the dialog is up (shown, in its modal loop); it can fill
//   in controls and press buttons. A dialog the hook leaves open is cancelled;
// - else, with QBX_DIALOG_LOG naming a file, the dialog is not shown: one line (JSON: "dialog" =
//   the object name, "title") is appended and the dialog answers as cancelled;
// - else the dialog runs modally for the user.
#pragma once

#include "platform/win_types.h"

#include <functional>

class QDialog;

using ModalDialogHook = std::function<void(QDialog& dialog)>;
ModalDialogHook SetModalDialogHook(ModalDialogHook hook);

// IDOK when the dialog was accepted, IDCANCEL when it was rejected, else the code given to
// QDialog::done.
int DoModal(QDialog& dialog);
