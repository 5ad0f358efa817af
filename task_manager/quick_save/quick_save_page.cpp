/*
 * Lets the user edit the quick-save items as rows of a list. OnInitPage fills the rows from the
 * settings file; from then on the rows, not items_, hold the current state, and Add, Edit and
 * Delete change them alone. OnOK reads the rows back through ItemOfRow and saves them. ShowItem
 * and ItemOfRow are therefore a pair: a field that one writes and the other does not read is lost
 * on OK.
 */
#include "task_manager/quick_save/quick_save_page.h"

#include "resources/taskdock/taskdock_resources.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/dialog_text.h"
#include "task_manager/quick_save/edit_quick_save_dialog.h"
#include "task_manager/quick_save/hot_key_word.h"
#include "ui_1017.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

// The order here is also that of headerKeys and widths in OnInitPage; kColumns is the number of
// columns, so it has to stay last.
enum Column { kName, kHotKey, kSaveItems, kBookFile, kFolderId, kProfile, kColumns };
constexpr int kRowImage = 5;  // the diskette of bitmap 129
constexpr int kAddedRowImage = 0;
constexpr QRgb kImageMask = 0xFFFF00FF;
// A hot key whose key has no name in the table shows as "Ctrl + " and would come back from its
// text as key code 0; the row keeps its word beside the text (see ItemOfRow).
constexpr int kHotKeyWordRole = Qt::UserRole;

}  // namespace

CConfigQuickSaveDlg::CConfigQuickSaveDlg(std::string settingsFile, const QWidget* mainWindow,
                                         QWidget* parent)
    : NumberedPage(parent),
      ui_(std::make_unique<Ui::Dialog1017>()),
      settingsFile_(std::move(settingsFile)),
      mainWindow_(mainWindow) {
  // The widgets connected below exist only after this call.
  ui_->setupUi(this);
  QTreeWidget* list = ui_->list1031;
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
  connect(ui_->button1014, &QPushButton::clicked, this, [this] { Add(); });
  connect(ui_->button1013, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(ui_->button1012, &QPushButton::clicked, this, [this] { EditSelected(); });
  FinishTemplate();
}

// Defined here because the unique_ptr needs the complete Ui::Dialog1017, which the header only
// declares.
CConfigQuickSaveDlg::~CConfigQuickSaveDlg() = default;

// Meant to run once for a page: the rows are appended without clearing the list first.
void CConfigQuickSaveDlg::OnInitPage() {
  const HWND self = Handle();
  BookClient::SetDialogItemText(self, 1014, "strAddQuickSave");
  BookClient::SetDialogItemText(self, 1013, "strDeleteQuickSave");
  BookClient::SetDialogItemText(self, 1012, "strEditQuickSave");

  QTreeWidget* list = ui_->list1031;
  list->setIconSize(QSize(16, 15));
  const char* headerKeys[kColumns] = {"strName",        "strHotKey",   "strSaveItems",
                                      "strBookFileName", "strFolderID", "strProfileName"};
  const int widths[kColumns] = {120, 100, 100, 200, 80, 80};
  for (int column = 0; column < kColumns; ++column) {
    const std::string text = BookClient::LoadText(headerKeys[column]);
    // Without a loaded text the column keeps the heading it already has.
    if (!text.empty()) list->headerItem()->setText(column, QString::fromStdString(text));
    list->headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    list->setColumnWidth(column, widths[column]);
  }
  items_.Load(settingsFile_);
  for (int i = 0; i < items_.Count(); ++i) AddRow(items_.Get(i), kRowImage);
  // Sets the buttons for the start, when no signal has done so yet.
  SelectionChanged();
}

// Row order becomes item order, and with it the hot-key ids at the next load: the top row gets id
// 1.
void CConfigQuickSaveDlg::OnOK() {
  items_.Empty();
  for (int row = 0; row < ui_->list1031->topLevelItemCount(); ++row) items_.Add(ItemOfRow(row));
  items_.Save(settingsFile_);
}

QuickSaveItem CConfigQuickSaveDlg::ItemOfRow(int row) const {
  const QTreeWidgetItem* line = ui_->list1031->topLevelItem(row);
  QuickSaveItem item;
  if (!line) return item;
  item.Name = line->text(kName).toStdString();
  const std::string hotKeyText = line->text(kHotKey).toStdString();
  item.HotKey = HotKeyWordFromText(hotKeyText);
  // Only a key the text cannot name is taken from the word kept beside it; every other hot key
  // lives through the page exactly as far as its text carries it.
  const int kept = line->data(kHotKey, kHotKeyWordRole).toInt();
  // Take 0x40BA, Ctrl with a key that has no name: it shows as "Ctrl + ", which reads back as
  // 0x4000, so the kept word wins. Comparing the texts makes sure that the kept word still belongs
  // to what the row shows.
  if (kept != 0 && KeyName(KeyCodeOf(kept)).empty() && HotKeyText(kept) == hotKeyText) item.HotKey = kept;
  item.SaveItem = SaveItemFromText(line->text(kSaveItems).toStdString());
  item.FileName = line->text(kBookFile).toStdString();
  // Text that is not a number gives folder 0.
  item.FolderID = line->text(kFolderId).toInt();
  item.ProfileName = line->text(kProfile).toStdString();
  return item;
}

void CConfigQuickSaveDlg::AddRow(const QuickSaveItem& item, int image) {
  // Constructing the item with the tree as parent appends it and makes the tree its owner.
  auto* row = new QTreeWidgetItem(ui_->list1031);
  // Static, so the strip is cut into icons once and shared by later rows.
  static const std::vector<QIcon> images = taskdock_resources::FramesFromStrip(
      taskdock_resources::Bitmap(taskdock_resources::kBitmapBookTree), 16, kImageMask);
  if (image < static_cast<int>(images.size())) row->setIcon(kName, images[static_cast<std::size_t>(image)]);
  ShowItem(row, item);
}

// Serves new and edited rows alike. The icon is left alone, so an edited row keeps the one it was
// added with.
void CConfigQuickSaveDlg::ShowItem(QTreeWidgetItem* row, const QuickSaveItem& item) {
  row->setText(kName, QString::fromStdString(item.Name));
  row->setText(kHotKey, QString::fromStdString(HotKeyText(item.HotKey)));
  // Must be set together with the text above, as ItemOfRow ignores a word whose text differs from
  // the one shown.
  row->setData(kHotKey, kHotKeyWordRole, item.HotKey);
  row->setText(kSaveItems, QString::fromStdString(SaveItemsText(item.SaveItem)));
  row->setText(kBookFile, QString::fromStdString(item.FileName));
  row->setText(kFolderId, QString::number(item.FolderID));
  row->setText(kProfile, QString::fromStdString(item.ProfileName));
}

void CConfigQuickSaveDlg::SelectionChanged() {
  const int selected = static_cast<int>(ui_->list1031->selectedItems().size());
  ui_->button1013->setEnabled(selected >= 1);
  ui_->button1012->setEnabled(selected == 1);
}

void CConfigQuickSaveDlg::Add() {
  QuickSaveItem item;
  // With three rows the suggestion is "Quick save #4". It is just a label; items are told apart by
  // position.
  item.Name = "Quick save #" + std::to_string(ui_->list1031->topLevelItemCount() + 1);
  EditQuickSaveDialog dialog(item, mainWindow_, this);
  if (dialog.DoModal() != IDOK) return;
  AddRow(dialog.Item(), kAddedRowImage);
}

void CConfigQuickSaveDlg::DeleteSelected() {
  QTreeWidget* list = ui_->list1031;
  // Runs from the bottom up, because taking a row out moves the ones below it and would make an
  // upward count skip some.
  for (int row = list->topLevelItemCount() - 1; row >= 0; --row) {
    // takeTopLevelItem gives up the tree's ownership, so the row has to be deleted here.
    if (list->topLevelItem(row)->isSelected()) delete list->takeTopLevelItem(row);
  }
  SelectionChanged();
}

void CConfigQuickSaveDlg::EditSelected() {
  const QList<QTreeWidgetItem*> selected = ui_->list1031->selectedItems();
  // A double click gets here without the Edit button, whose enabled state would otherwise ensure a
  // single selection.
  if (selected.size() != 1) return;
  QTreeWidgetItem* row = selected.front();
  EditQuickSaveDialog dialog(ItemOfRow(ui_->list1031->indexOfTopLevelItem(row)), mainWindow_, this);
  if (dialog.DoModal() != IDOK) return;
  // The same row is rewritten, so the item keeps its place in the order.
  ShowItem(row, dialog.Item());
}
