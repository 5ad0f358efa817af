/*
 * Lets the user edit one task through a TaskFields copy held in fields_. FieldsOf and TaskOf
 * convert between that copy and a TaskRecord, and InitialTaskFields gives the start for a new
 * task. OnInitDialog moves fields_ into the controls and OnOK moves the controls back before
 * accepting, so typed changes do not reach fields_ unless OK is chosen.
 */
#include "task_manager/dialogs/edit_task_dialog.h"

#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/dialog_text.h"
#include "shared_capture/book_tree/book_tree.h"
#include "task_manager/dialogs/book_target.h"
#include "ui_1014.h"

TaskFields InitialTaskFields() {
  TaskFields fields;
  fields.ProfileName = task_dialogs::DefaultProfileName();
  return fields;
}

// Carries just these six values, so whatever else a TaskRecord may hold does not survive a trip
// through FieldsOf and back.
TaskRecord TaskOf(const TaskFields& fields) {
  TaskRecord task;
  task.Title = fields.Title;
  task.URL = fields.URL;
  task.BookFileName = fields.BookFileName;
  task.SourceURL = fields.SourceURL;
  task.ProfileName = fields.ProfileName;
  task.ParentID = fields.FolderID;
  return task;
}

TaskFields FieldsOf(const TaskRecord& task) {
  // Matched by position, and the first five are all strings, so a wrong order would still compile
  // and swap texts.
  return {task.URL, task.Title, task.SourceURL, task.ProfileName, task.BookFileName,
          task.ParentID};
}

EditTaskDialog::EditTaskDialog(TaskFields fields, const QWidget* mainWindow, QWidget* owner)
    : NumberedDialog(owner),
      ui_(std::make_unique<Ui::Dialog1014>()),
      fields_(std::move(fields)),
      mainWindow_(mainWindow) {
  ui_->setupUi(this);
  ui_->tree1039->SetLabelEditing(false);
  connect(ui_->button1002, &QPushButton::clicked, this,
          [this] { task_dialogs::BrowseBook(Handle(), *ui_->tree1039); });
  FinishTemplate();
}

EditTaskDialog::~EditTaskDialog() = default;

BookTree& EditTaskDialog::Tree() { return *ui_->tree1039; }

void EditTaskDialog::OnInitDialog() {
  ui_->edit1006->setText(QString::fromStdString(fields_.URL));
  ui_->edit1007->setText(QString::fromStdString(fields_.Title));
  ui_->edit1015->setText(QString::fromStdString(fields_.SourceURL));
  ui_->combo1060->setEditText(QString::fromStdString(fields_.ProfileName));

  const HWND self = Handle();
  BookClient::SetDialogItemText(self, 0, "strTask");
  BookClient::SetDialogItemText(self, 1045, "strURL");
  BookClient::SetDialogItemText(self, 1047, "strSourceURL");
  BookClient::SetDialogItemText(self, 1046, "strTitle");
  BookClient::SetDialogItemText(self, 1002, "strBrowseBook");
  BookClient::SetDialogItemText(self, 1061, "strProfileName");
  BookClient::SetDialogItemText(self, IDOK, "strOK");
  BookClient::SetDialogItemText(self, IDCANCEL, "strCancel");

  task_dialogs::EnableBrowse(ui_->button1002);
  // Without a book name, the book and folder are both asked for; a task that names its book keeps
  // its own folder.
  if (fields_.BookFileName.empty()) BookClient::DefaultTarget(fields_.BookFileName, fields_.FolderID);
  ui_->tree1039->OpenBook(fields_.BookFileName, 1, fields_.FolderID);
  // The name comes from fields_, not from the combo box, whose text may change while its list is
  // filled.
  task_dialogs::FillProfiles(ui_->combo1060, fields_.ProfileName);
  ui_->edit1006->setFocus();
  CentreOn(mainWindow_);
}

void EditTaskDialog::OnOK() {
  fields_.URL = ui_->edit1006->text().toStdString();
  fields_.Title = ui_->edit1007->text().toStdString();
  fields_.SourceURL = ui_->edit1015->text().toStdString();
  fields_.ProfileName = ui_->combo1060->currentText().toStdString();
  // Book and folder are both taken from the tree's selection, so they stay a matching pair after
  // another book has been opened with the browse button.
  fields_.BookFileName = ui_->tree1039->SelectedBookPath();
  fields_.FolderID = ui_->tree1039->SelectedFolderID();
  accept();
}
