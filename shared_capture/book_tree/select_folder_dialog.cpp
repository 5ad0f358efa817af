/*
 * Lets the user pick a folder from a tree of one book. OnInitDialog opens the book from the path
 * set beforehand, and OnOK stores the selected folder's ID before it closes the dialog.
 */
#include "shared_capture/book_tree/select_folder_dialog.h"

#include "platform/ui/message_box.h"
#include "shared_capture/book_client/dialog_text.h"
#include "shared_capture/book_tree/book_tree.h"
#include "ui_1011.h"

SelectFolderDialog::SelectFolderDialog(QWidget* owner)
    : NumberedDialog(owner), ui_(std::make_unique<Ui::Dialog1011>()) {
  ui_->setupUi(this);
  ui_->tree1000->SetLabelEditing(false);
  FinishTemplate();
}

SelectFolderDialog::~SelectFolderDialog() = default;

BookTree& SelectFolderDialog::Tree() { return *ui_->tree1000; }

void SelectFolderDialog::OnInitDialog() {
  BookClient::SetDialogItemText(Handle(), 0, "strSelectFolder");
  BookClient::SetDialogItemText(Handle(), 1043, "strSelectFolder");
  BookClient::SetDialogItemText(Handle(), IDOK, "strOK");
  BookClient::SetDialogItemText(Handle(), IDCANCEL, "strCancel");
  // The 1 asks for folders only, and the 0 selects the book's root, so OK without another choice
  // yields folder ID 0.
  ui_->tree1000->OpenBook(bookPath_, 1, 0);
  ui_->tree1000->setFocus();
}

void SelectFolderDialog::OnOK() {
  // Without a selection the dialog stays open and the chosen ID is not changed; SelectedFolderID
  // alone would give 0, the same as for the root.
  if (!ui_->tree1000->currentItem()) {
    MessageBox(Handle(), "Please select one folder!", nullptr, MB_OK);
    return;
  }
  chosenFolderId_ = ui_->tree1000->SelectedFolderID();
  accept();
}
