/*
 * Edits one quick-save item on a copy held by the dialog: OnInitDialog fills the controls from it
 * and OnOK reads them back into it before closing, after which the caller takes it through Item.
 * The hot key is stored as one word, which is split into key code and flags for the control and
 * joined again on OK.
 */
#include "task_manager/quick_save/edit_quick_save_dialog.h"

#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/dialog_text.h"
#include "shared_capture/book_tree/book_tree.h"
#include "task_manager/dialogs/book_target.h"
#include "task_manager/quick_save/hot_key_word.h"
#include "ui_1018.h"

EditQuickSaveDialog::EditQuickSaveDialog(QuickSaveItem item, const QWidget* mainWindow,
                                         QWidget* owner)
    : NumberedDialog(owner),
      ui_(std::make_unique<Ui::Dialog1018>()),
      item_(std::move(item)),
      mainWindow_(mainWindow) {
  ui_->setupUi(this);
  ui_->tree1039->SetLabelEditing(false);
  connect(ui_->button1002, &QPushButton::clicked, this,
          [this] { task_dialogs::BrowseBook(Handle(), *ui_->tree1039); });
  FinishTemplate();
}

EditQuickSaveDialog::~EditQuickSaveDialog() = default;

void EditQuickSaveDialog::OnInitDialog() {
  const HWND self = Handle();
  BookClient::SetDialogItemText(self, 0, "strQuickSave");
  BookClient::SetDialogItemText(self, 1048, "strQuickSaveName");
  BookClient::SetDialogItemText(self, 1049, "strQuickSaveHotKey");
  BookClient::SetDialogItemText(self, 1050, "strQuickSaveSaveItems");
  BookClient::SetDialogItemText(self, 1051, "strQuickSaveBookFile");
  BookClient::SetDialogItemText(self, 1002, "strBrowseBook");
  BookClient::SetDialogItemText(self, 1061, "strProfileName");
  BookClient::SetDialogItemText(self, IDOK, "strOK");
  BookClient::SetDialogItemText(self, IDCANCEL, "strCancel");

  ui_->edit1035->setText(QString::fromStdString(item_.Name));
  // The index is the SaveItem value; any other value chooses nothing.
  ui_->combo1037->setCurrentIndex(item_.SaveItem == 0 || item_.SaveItem == 1 ? item_.SaveItem : -1);
  task_dialogs::EnableBrowse(ui_->button1002);
  // An item without a book starts at the default target. The call writes into item_ itself, so
  // Item can differ from what was passed in even after Cancel and is meaningful only after OK.
  if (item_.FileName.empty()) BookClient::DefaultTarget(item_.FileName, item_.FolderID);
  ui_->tree1039->OpenBook(item_.FileName, 1, item_.FolderID);
  // A word of 0 means no hot key, and the control then keeps its initial empty state.
  if (item_.HotKey != 0) {
    ui_->hotkey1036->SetHotKey(static_cast<UINT>(KeyCodeOf(item_.HotKey)), ControlFlagsOf(item_.HotKey));
  }
  task_dialogs::FillProfiles(ui_->combo1060, item_.ProfileName);
  ui_->edit1035->setFocus();
  CentreOn(mainWindow_);
}

void EditQuickSaveDialog::OnOK() {
  item_.Name = ui_->edit1035->text().toStdString();
  item_.HotKey = HotKeyWordOf(ui_->hotkey1036->KeyCode(), ui_->hotkey1036->ControlFlags());
  // The index is -1 when nothing is chosen, so an item that came in with a SaveItem of 5 leaves
  // with -1 unless the user picks an entry.
  item_.SaveItem = ui_->combo1037->currentIndex();
  item_.ProfileName = ui_->combo1060->currentText().toStdString();
  // An empty path is stored as it is; when such an item is opened again, OnInitDialog shows the
  // default target for it.
  item_.FileName = ui_->tree1039->SelectedBookPath();
  item_.FolderID = ui_->tree1039->SelectedFolderID();
  accept();
}
