/*
 * Expands one address pattern into a batch of tasks, with a live preview of the first and last
 * address. Edits and radio buttons lead to UpdatePreview, which stays idle until OnInitDialog sets
 * ready_. OnOK reads the controls anew, checks the marker and the range, has the batch functions
 * build the addresses and passes them to Append. The preview and the tasks share the same parsing
 * and formatting functions, so a change there affects both.
 */
#include "task_manager/dialogs/batch_tasks_dialog.h"

#include "platform/ui/message_box.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/dialog_text.h"
#include "shared_capture/book_tree/book_tree.h"
#include "task_manager/dialogs/batch_pattern.h"
#include "task_manager/dialogs/book_target.h"
#include "task_manager/task_list/task_list.h"
#include "ui_1015.h"

#include <QPlainTextEdit>

namespace {

// toStdString gives UTF-8, the encoding in which IsOneCharacter counts.
std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

BatchTasksDialog::BatchTasksDialog(TaskList& tasks, const QWidget* mainWindow, QWidget* owner)
    : NumberedDialog(owner),
      ui_(std::make_unique<Ui::Dialog1015>()),
      tasks_(tasks),
      mainWindow_(mainWindow) {
  ui_->setupUi(this);
  ui_->tree1039->SetLabelEditing(false);
  // The order of the pairs matters: edit1021 holds the first number, edit1023 the last and
  // edit1019 the digit count, as UpdatePreview and OnOK read them.
  ui_->spin1022->SetBuddy(ui_->edit1021);
  ui_->spin1024->SetBuddy(ui_->edit1023);
  ui_->spin1020->SetBuddy(ui_->edit1019);
  connect(ui_->radio1017, &QRadioButton::clicked, this, [this] { ChooseMode(true); });
  connect(ui_->radio1018, &QRadioButton::clicked, this, [this] { ChooseMode(false); });
  for (QLineEdit* edit : {ui_->edit1006, ui_->edit1019, ui_->edit1021, ui_->edit1023,
                          ui_->edit1025, ui_->edit1026}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
  }
  connect(ui_->button1002, &QPushButton::clicked, this,
          [this] { task_dialogs::BrowseBook(Handle(), *ui_->tree1039); });
  FinishTemplate();
}

// The type held by ui_ is complete only in this source file, so the destructor cannot be defaulted
// in the header.
BatchTasksDialog::~BatchTasksDialog() = default;

BookTree& BatchTasksDialog::Tree() { return *ui_->tree1039; }

void BatchTasksDialog::OnInitDialog() {
  const HWND self = Handle();
  BookClient::SetDialogItemText(self, 0, "strAddBatchTasks");
  BookClient::SetDialogItemText(self, 1045, "strURL");
  BookClient::SetDialogItemText(self, 1055, "strURLSample");
  BookClient::SetDialogItemText(self, 1017, "strNumberFrom");
  BookClient::SetDialogItemText(self, 1056, "strNumberTo");
  BookClient::SetDialogItemText(self, 1057, "strWildcardBytes");
  BookClient::SetDialogItemText(self, 1018, "strLetterFrom");
  BookClient::SetDialogItemText(self, 1058, "strLetterTo");
  BookClient::SetDialogItemText(self, 1059, "strBookFile");
  BookClient::SetDialogItemText(self, 1002, "strBrowseBook");
  BookClient::SetDialogItemText(self, 1061, "strProfileName");
  BookClient::SetDialogItemText(self, IDOK, "strOK");
  BookClient::SetDialogItemText(self, IDCANCEL, "strCancel");
  task_dialogs::EnableBrowse(ui_->button1002);
  // These ranges belong to the spin controls. The values used later come from the edits through
  // ToInt and DigitsOf, which apply wider bounds of their own.
  ui_->spin1020->SetRange(0, 5);
  ui_->spin1022->SetRange(0, 10000);
  ui_->spin1024->SetRange(0, 10000);
  ui_->radio1017->setChecked(true);
  ui_->spin1020->SetPos(1);
  ui_->edit1025->setText("a");
  ui_->edit1026->setText("z");
  std::string book;
  int folder = 0;
  BookClient::DefaultTarget(book, folder);
  ui_->tree1039->OpenBook(book, 1, folder);
  task_dialogs::FillProfiles(ui_->combo1060, task_dialogs::DefaultProfileName());
  // The setText calls above already fire textChanged; ready_ holds those updates back until the
  // controls are filled, and the one call below then does the work.
  ready_ = true;
  UpdatePreview();
  ui_->edit1006->setFocus();
  CentreOn(mainWindow_);
}

bool BatchTasksDialog::NumberMode() const { return ui_->radio1017->isChecked(); }

std::string BatchTasksDialog::Pattern() const { return TextOf(ui_->edit1006); }

void BatchTasksDialog::ChooseMode(bool numbers) {
  // setChecked does not emit clicked, so setting both buttons here does not call ChooseMode again.
  ui_->radio1017->setChecked(numbers);
  ui_->radio1018->setChecked(!numbers);
  UpdatePreview();
}

void BatchTasksDialog::UpdatePreview() {
  if (!ready_) return;
  const bool numbers = NumberMode();
  for (QWidget* control : {static_cast<QWidget*>(ui_->edit1021), static_cast<QWidget*>(ui_->spin1022),
                           static_cast<QWidget*>(ui_->edit1023), static_cast<QWidget*>(ui_->spin1024),
                           static_cast<QWidget*>(ui_->edit1019), static_cast<QWidget*>(ui_->spin1020)}) {
    control->setEnabled(numbers);
  }
  ui_->edit1025->setEnabled(!numbers);
  ui_->edit1026->setEnabled(!numbers);

  const std::string pattern = Pattern();
  // A pattern without a marker leaves the earlier preview in place; the controls above have been
  // switched by then.
  if (!batch::HasMarker(pattern)) return;
  std::string preview;
  if (numbers) {
    const int digits = batch::DigitsOf(TextOf(ui_->edit1019));
    // Only the two ends are formatted, so a huge range costs no more than a small one. For "p(*)"
    // from 1 to 20 with 3 digits the ends are "p001" and "p020".
    const auto address = [&](const QLineEdit* edit) {
      return batch::InsertValue(pattern, batch::NumberText(batch::ToInt(TextOf(edit)), digits));
    };
    preview = batch::Preview(address(ui_->edit1021), address(ui_->edit1023));
  } else {
    const std::optional<char> first = batch::LetterOf(TextOf(ui_->edit1025));
    const std::optional<char> last = batch::LetterOf(TextOf(ui_->edit1026));
    // While a letter edit is empty or holds something other than one letter, the last preview
    // stays.
    if (!first || !last) return;
    preview = batch::Preview(batch::InsertValue(pattern, std::string(1, *first)),
                             batch::InsertValue(pattern, std::string(1, *last)));
  }
  // The edit shows its lines; "\r\n" is the line break of the preview's text.
  ui_->edit1027->setPlainText(QString::fromStdString(preview).replace("\r\n", "\n"));
}

void BatchTasksDialog::Append(const std::vector<std::string>& addresses) {
  // Book, folder and profile are read once before the loop, so the whole batch shares them and
  // only URL changes from task to task.
  TaskRecord task;
  task.BookFileName = ui_->tree1039->SelectedBookPath();
  task.ParentID = ui_->tree1039->SelectedFolderID();
  task.ProfileName = ui_->combo1060->currentText().toStdString();
  for (const std::string& address : addresses) {
    task.URL = address;
    tasks_.Append(task);
  }
}

void BatchTasksDialog::OnOK() {
  const std::string pattern = Pattern();
  if (!batch::HasMarker(pattern)) {
    MessageBox(Handle(), "URL has not contained \"(*)\"", nullptr, MB_OK);
    return;
  }
  if (NumberMode()) {
    const int first = batch::ToInt(TextOf(ui_->edit1021));
    const int last = batch::ToInt(TextOf(ui_->edit1023));
    // Tested before the list is built, so an oversized range allocates nothing. 1 to 100000 is
    // just accepted; 0 to 100000 holds 100001 and is refused. A reversed range passes this test,
    // yields no addresses, and the dialog closes without adding a task.
    if (first <= last && static_cast<long long>(last) - first + 1 > kMaxTasks) {
      const std::string text = "The range holds " +
                               std::to_string(static_cast<long long>(last) - first + 1) +
                               " addresses; at most " + std::to_string(kMaxTasks) +
                               " tasks are added at once.";
      MessageBox(Handle(), text.c_str(), nullptr, MB_OK);
      return;
    }
    Append(batch::NumberAddresses(pattern, first, last, batch::DigitsOf(TextOf(ui_->edit1019))));
    accept();
    return;
  }
  const std::string firstText = TextOf(ui_->edit1025);
  const std::string lastText = TextOf(ui_->edit1026);
  // Empty or longer text keeps the dialog open without a message.
  if (!batch::IsOneCharacter(firstText) || !batch::IsOneCharacter(lastText)) return;
  const std::optional<char> first = batch::LetterOf(firstText);
  const std::optional<char> last = batch::LetterOf(lastText);
  // A single character that is not a letter, such as "5", adds nothing, yet the dialog still
  // closes. The same holds for a range that runs backwards, such as 'z' to 'a'.
  if (first && last) Append(batch::LetterAddresses(pattern, *first, *last));
  accept();
}
