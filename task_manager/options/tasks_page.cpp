/*
 * Connects one options page to the Common section of the settings file and to the default book
 * target kept by BookClient. OnInitPage fills the controls from both and OnOK writes them back, so
 * the key names have to agree between the two. EnableTarget keeps the book tree and its browse
 * button in step with the prompt check box.
 */
#include "task_manager/options/tasks_page.h"

#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/dialog_text.h"
#include "shared_capture/book_tree/book_tree.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/dialogs/book_target.h"
#include "ui_1010.h"

namespace {

constexpr char kCommon[] = "Common";

}  // namespace

CConfigTasksDlg::CConfigTasksDlg(std::string settingsFile)
    : ui_(std::make_unique<Ui::Dialog1010>()), settingsFile_(std::move(settingsFile)) {
  ui_->setupUi(this);
  ui_->tree1039->SetLabelEditing(false);
  connect(ui_->check1063, &QCheckBox::clicked, this, [this] { EnableTarget(); });
  // Without the main application the library offers no book dialog and nothing changes.
  connect(ui_->button1002, &QPushButton::clicked, this,
          [this] { task_dialogs::BrowseBook(Handle(), *ui_->tree1039); });
  FinishTemplate();
}

CConfigTasksDlg::~CConfigTasksDlg() = default;

BookTree& CConfigTasksDlg::Tree() { return *ui_->tree1039; }

void CConfigTasksDlg::OnInitPage() {
  const HWND self = Handle();
  BookClient::SetDialogItemText(self, 1053, "strBookInfo");
  BookClient::SetDialogItemText(self, 1002, "strBrowseBook");
  BookClient::SetDialogItemText(self, 1054, "strOthers");
  BookClient::SetDialogItemText(self, 1005, "strAutoSaveLoadTasks");
  BookClient::SetDialogItemText(self, 1061, "strProfileName");
  BookClient::SetDialogItemText(self, 1063, "strPromptSelectBook");

  std::string book;
  int folderId = 0;
  BookClient::DefaultTarget(book, folderId);
  ui_->tree1039->OpenBook(book, 1, folderId);

  // Any stored number other than 0 ticks the box, and 1 is passed as the fallback, here and for
  // the next box.
  ui_->check1005->setChecked(ReadInt(settingsFile_, kCommon, "AutoSaveLoadTasks", 1) != 0);
  ui_->check1063->setChecked(ReadInt(settingsFile_, kCommon, "PromptSelectBook", 1) != 0);
  // setChecked does not emit clicked, so the connection made in the constructor does not run for
  // the stored value and the target controls are matched to it here.
  EnableTarget();
  task_dialogs::FillProfiles(ui_->combo1060,
                             ReadText(settingsFile_, kCommon, "DefaultProfileName", "Default"));
}

void CConfigTasksDlg::EnableTarget() {
  // While the box is ticked the book is asked for at each save, so the fixed target can be chosen
  // only when it is clear. Disabling the tree does not clear its selection, which OnOK still
  // reads.
  const bool chooseHere = !ui_->check1063->isChecked();
  ui_->tree1039->setEnabled(chooseHere);
  ui_->button1002->setEnabled(chooseHere);
}

void CConfigTasksDlg::OnOK() {
  // Written also while the tree is disabled. A tree that could open no book at all has nothing
  // selected: the stored target stays rather than being replaced by an empty one.
  const std::string book = ui_->tree1039->SelectedBookPath();
  if (!book.empty()) BookClient::SetDefaultTarget(book, ui_->tree1039->SelectedFolderID());
  WriteBool(settingsFile_, kCommon, "AutoSaveLoadTasks", ui_->check1005->isChecked());
  WriteBool(settingsFile_, kCommon, "PromptSelectBook", ui_->check1063->isChecked());
  // The profile is stored by its name, not by its index, so the setting does not depend on the
  // order in which the combo box lists the profiles.
  WriteText(settingsFile_, kCommon, "DefaultProfileName", ui_->combo1060->currentText().toStdString());
}
