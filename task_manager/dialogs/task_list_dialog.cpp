/*
 * Edits the task list through a tree widget whose rows are the working copy. Opening reads each
 * task into a row, the add, delete and edit buttons touch rows only, and OK empties the list and
 * appends one task per row. Between opening and OK the row texts are the only store, so SetRow and
 * RowFields have to cover the same columns in matching ways.
 */
#include "task_manager/dialogs/task_list_dialog.h"

#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/dialog_text.h"
#include "task_manager/dialogs/batch_pattern.h"
#include "task_manager/dialogs/edit_task_dialog.h"
#include "task_manager/task_list/task_list.h"
#include "ui_1013.h"

#include <QHeaderView>

namespace {

struct ColumnTemplate {
  const char* key;
  int width;
};
// The entries follow the order of the Column enum, because the index here is both the header
// section and the column that SetRow fills: entry 3, strFolderID with width 50, heads kFolderID.
constexpr ColumnTemplate kColumnTemplates[TaskListDialog::kColumns] = {
    {"strURL", 150},       {"strTitle", 150},     {"strBookFileName", 150},
    {"strFolderID", 50},   {"strSourceURL", 150}, {"strProfileName", 75},
};

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TaskListDialog::TaskListDialog(TaskList& tasks, const QWidget* mainWindow, QWidget* owner)
    : NumberedDialog(owner),
      ui_(std::make_unique<Ui::Dialog1013>()),
      tasks_(tasks),
      mainWindow_(mainWindow) {
  ui_->setupUi(this);
  // No row is selected yet, so delete and edit start disabled until UpdateButtons sees a
  // selection.
  ui_->button1013->setEnabled(false);
  ui_->button1012->setEnabled(false);
  connect(ui_->list1011, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  // Goes by the selection, not by the row the signal names, and does nothing when no row is
  // selected.
  connect(ui_->list1011, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (!ui_->list1011->selectedItems().isEmpty()) EditTasks();
  });
  connect(ui_->button1014, &QPushButton::clicked, this, [this] { AddTask(); });
  connect(ui_->button1013, &QPushButton::clicked, this, [this] { DeleteTasks(); });
  connect(ui_->button1012, &QPushButton::clicked, this, [this] { EditTasks(); });
  FinishTemplate();
}

TaskListDialog::~TaskListDialog() = default;

void TaskListDialog::OnInitDialog() {
  const HWND self = Handle();
  BookClient::SetDialogItemText(self, 0, "strTasks");
  BookClient::SetDialogItemText(self, 1044, "strTasks");
  BookClient::SetDialogItemText(self, 1014, "strAddATask");
  BookClient::SetDialogItemText(self, 1013, "strDeleteTask");
  BookClient::SetDialogItemText(self, 1012, "strEditTask");
  BookClient::SetDialogItemText(self, IDOK, "strOK");
  BookClient::SetDialogItemText(self, IDCANCEL, "strCancel");

  QTreeWidget* list = ui_->list1011;
  list->setColumnCount(kColumns);
  QStringList headers;
  for (const ColumnTemplate& column : kColumnTemplates) headers << Text(BookClient::LoadText(column.key));
  list->setHeaderLabels(headers);
  for (int i = 0; i < kColumns; ++i) {
    list->header()->resizeSection(i, kColumnTemplates[i].width);
    list->headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
  }
  for (int i = 0; i < tasks_.Count(); ++i) {
    TaskRecord task;
    tasks_.GetAt(i, task);
    AddRow(FieldsOf(task));
  }
  list->setFocus();
  CentreOn(mainWindow_);
}

void TaskListDialog::UpdateButtons() {
  const bool any = !ui_->list1011->selectedItems().isEmpty();
  ui_->button1013->setEnabled(any);
  ui_->button1012->setEnabled(any);
}

void TaskListDialog::SetRow(QTreeWidgetItem* row, const TaskFields& fields) {
  row->setText(kURL, Text(fields.URL));
  row->setText(kTitle, Text(fields.Title));
  row->setText(kBookFileName, Text(fields.BookFileName));
  row->setText(kFolderID, QString::number(fields.FolderID));
  row->setText(kSourceURL, Text(fields.SourceURL));
  row->setText(kProfileName, Text(fields.ProfileName));
}

// Reads a row back into the values SetRow put there. The folder number lives in its cell as
// decimal text and is turned back into an int here.
TaskFields TaskListDialog::RowFields(const QTreeWidgetItem* row) {
  TaskFields fields;
  fields.URL = row->text(kURL).toStdString();
  fields.Title = row->text(kTitle).toStdString();
  fields.BookFileName = row->text(kBookFileName).toStdString();
  fields.FolderID = batch::ToInt(row->text(kFolderID).toStdString());
  fields.SourceURL = row->text(kSourceURL).toStdString();
  fields.ProfileName = row->text(kProfileName).toStdString();
  return fields;
}

void TaskListDialog::AddRow(const TaskFields& fields) {
  // Constructing the item with the tree as its parent appends it as the last top-level row and
  // gives the tree ownership.
  auto* row = new QTreeWidgetItem(ui_->list1011);
  SetRow(row, fields);
}

void TaskListDialog::AddTask() {
  EditTaskDialog dialog(InitialTaskFields(), mainWindow_, this);
  if (dialog.DoModal() == IDOK) AddRow(dialog.Fields());
}

void TaskListDialog::DeleteTasks() {
  QTreeWidget* list = ui_->list1011;
  // Runs from the last row to the first, because taking a row out moves the ones below it up: with
  // rows 1 and 2 of four selected, removing 2 first leaves 1 at its index. takeTopLevelItem hands
  // ownership back, hence the delete.
  for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
    if (list->topLevelItem(i)->isSelected()) delete list->takeTopLevelItem(i);
  }
  UpdateButtons();
}

// A single selected row is edited with its own values and overwritten as a whole, so a text can
// also be cleared there. For several rows the dialog starts from the initial values, and only
// texts that come back non-empty are copied, to every selected row alike; an empty one leaves each
// row's own value in place.
void TaskListDialog::EditTasks() {
  QTreeWidget* list = ui_->list1011;
  std::vector<QTreeWidgetItem*> selected;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->isSelected()) selected.push_back(list->topLevelItem(i));
  }
  if (selected.empty()) return;
  if (selected.size() == 1) {
    EditTaskDialog dialog(RowFields(selected.front()), mainWindow_, this);
    if (dialog.DoModal() == IDOK) SetRow(selected.front(), dialog.Fields());
    return;
  }
  EditTaskDialog dialog(InitialTaskFields(), mainWindow_, this);
  if (dialog.DoModal() != IDOK) return;
  const TaskFields& typed = dialog.Fields();
  for (QTreeWidgetItem* row : selected) {
    if (!typed.URL.empty()) row->setText(kURL, Text(typed.URL));
    if (!typed.Title.empty()) row->setText(kTitle, Text(typed.Title));
    // A folder number has meaning only within its book, so the two are written together. FolderID
    // alone could not tell whether a folder was chosen, since 0 is also its initial value; the
    // book name decides for both.
    if (!typed.BookFileName.empty()) {
      row->setText(kBookFileName, Text(typed.BookFileName));
      row->setText(kFolderID, QString::number(typed.FolderID));
    }
    if (!typed.SourceURL.empty()) row->setText(kSourceURL, Text(typed.SourceURL));
    if (!typed.ProfileName.empty()) row->setText(kProfileName, Text(typed.ProfileName));
  }
}

void TaskListDialog::OnOK() {
  // By now the rows hold the values to keep, so the list can be emptied first. Appending from the
  // top row down gives the list the order seen in the dialog.
  tasks_.RemoveAll();
  QTreeWidget* list = ui_->list1011;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    tasks_.Append(TaskOf(RowFields(list->topLevelItem(i))));
  }
  accept();
}
