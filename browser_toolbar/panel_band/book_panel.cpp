/*
 * Shows a book as a tree under a toolbar and carries out the commands on it. Commands from the
 * menus are sent to the dialog as WM_COMMAND and come back through its handler to OnCommand, which
 * picks the method. The methods work on the tree's current item, and those that change the book do
 * so through BookClient first and touch the tree only once that has succeeded. Selecting an
 * article opens it in the browser, and Qt's focus changes are passed to the band.
 */
#include "browser_toolbar/panel_band/book_panel.h"

#include "browser_toolbar/band_common/browser_access.h"
#include "browser_toolbar/band_common/dialog_band.h"
#include "browser_toolbar/panel_band/panel_toolbar.h"
#include "browser_toolbar/panel_band/tree_window.h"
#include "browser_toolbar/save_commands/save_commands.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/message_box.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_tree/book_tree.h"
#include "shared_capture/book_tree/select_folder_dialog.h"
#include "ui_1001.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>

#include <cstring>

namespace {

using quillbox_express_resources::kArticleMenu;
using quillbox_express_resources::kArticleMenu1007;
using quillbox_express_resources::kPanelSaveMenu;
using quillbox_express_resources::kSaveMenu1029;

constexpr char kNewFolderName[] = "New Folder";
constexpr char kCannotDeleteRecycleBin[] = "Cannot delete recycle bin!";
constexpr char kCannotMoveRecycleBin[] = "Cannot move recycle bin!";
constexpr char kCannotRenameRecycleBin[] = "Cannot rename recycle bin!";
constexpr char kCannotMoveToTarget[] = "Cannot move this node to target!";
constexpr char kMoveFailed[] = "Move node failed!";
constexpr char kNodeGone[] =
    "This item is no longer in the book; another program may have removed it. The panel now "
    "shows the book as it is.";
constexpr char kBookRefused[] =
    "The book could not be changed. It may be damaged, read-only or in use by another program.";

void Say(HWND owner, const char* text) { MessageBox(owner, text, nullptr, MB_OK); }

// False for null as well, so callers test for a missing item separately.
bool IsRoot(const QTreeWidgetItem* item) { return item && !item->parent(); }

}  // namespace

BookPanel::BookPanel(DialogBand& band, BandDialog& dialog)
    : QWidget(&dialog), band_(band), dialog_(dialog), ui_(std::make_unique<Ui::Dialog1001>()) {
  ui_->setupUi(this);
  auto* fill = new QHBoxLayout(&dialog);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(this);
  toolbar_ = new PanelToolbar(dialog.Handle(), *this, this);
  BookTree& tree = Tree();
  treeWindow_ = std::make_unique<TreeWindow>(tree);
  // With this policy Qt delivers menu requests as ContextMenu events, which eventFilter then
  // takes. The filter sits on both the tree and its viewport because a request can arrive at
  // either.
  tree.setContextMenuPolicy(Qt::DefaultContextMenu);
  tree.installEventFilter(this);
  tree.viewport()->installEventFilter(this);
  tree.setDragEnabled(false);
  // Focus given to the dialog goes on to the tree, so the keyboard works there at once.
  dialog.setFocusProxy(&tree);
  dialog.Window().OnOtherCommands([this](UINT command) { OnCommand(command); });
  // Connected before the book is opened, so that a selection signal sent during opening is not
  // missed.
  connect(&tree, &BookTree::SelectionChanged, this, &BookPanel::ViewArticle);
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
  tree.OpenBook(BookClient::DefaultBook(), 0, 0);
  Layout();
}

// Defined here, where Ui::Dialog1001 is a complete type, as deleting it through unique_ptr
// requires.
BookPanel::~BookPanel() = default;

// The size is kept in dialog units and scaled by the panel's font, so it follows a font change.
QSize BookPanel::sizeHint() const {
  return DialogUnitsToPixels(property("dialogUnits").toSize(), font());
}

BookTree& BookPanel::Tree() const { return *ui_->tree1000; }

void BookPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void BookPanel::Layout() {
  const int w = width();
  const int h = height();
  toolbar_->setGeometry(0, 0, w, toolbar_->ButtonHeight());
  // Leaves one pixel between toolbar and tree: a toolbar 24 high in a panel 300 high puts the tree
  // at 25 with height 275. A panel lower than the toolbar gives the tree height 0, not a negative
  // one.
  const int t = toolbar_->height() + 1;
  Tree().setGeometry(0, t, w, std::max(0, h - t));
}

void BookPanel::OnCommand(unsigned command) {
  switch (command) {
    case kCommandOpenBook: OpenBook(); break;
    case kCommandSavePage: SaveWebPage(); break;
    case kCommandNewFolder: NewFolder(); break;
    case kCommandDelete: Delete(); break;
    case kCommandMove: Move(); break;
    case kCommandRename: Rename(); break;
    case kCommandRefresh: Refresh(); break;
    case kCommandSaveSelection:
      if (BookClient::MainApplicationPresent()) {
        // Without a document in the browser the command does nothing.
        if (ComPtr<IDispatch> document = DocumentOfSite(band_.InputSite())) {
          SaveSelection(document.Get());
        }
      }
      break;
    case kCommandMoreSaveItems:
      if (BookClient::MainApplicationPresent()) {
        if (ComPtr<IDispatch> document = DocumentOfSite(band_.InputSite())) {
          SaveMoreItems(document.Get());
        }
      }
      break;
    default: break;
  }
}

void BookPanel::OpenBook() {
  if (!BookClient::MainApplicationPresent()) {
    Say(dialog_.Handle(), quillbox_express_resources::kString32788);
    return;
  }
  char path[kBookPathBufferSize] = {};
  // When no file is opened the tree keeps the book it shows.
  if (BookClient::OpenBookFile(dialog_.Handle(), path)) Tree().OpenBook(path, 0, 0);
}

// The request carries data both ways: the target folder goes in, and the new article's number
// comes back in another slot. A page that was stored but whose record cannot be read is left out
// of the tree without a message.
void BookPanel::SaveWebPage() {
  const ComPtr<IDispatch> document = DocumentOfSite(band_.InputSite());
  if (!document) return;
  BookTree& tree = Tree();
  QTreeWidgetItem* selected = tree.currentItem();
  const std::string book = tree.SelectedBookPath();
  SaveRequest request{};
  request.Values[SaveRequest::kFolderIndex] = tree.SelectedFolderID();
  if (!BookClient::SaveDocument(book.c_str(), document.Get(), &request)) {
    // The page was not stored: say so, as the toolbar's save does.
    if (selected) Say(dialog_.Handle(), BookClient::LoadText("strCannotSaveWebPage").c_str());
    return;
  }
  NodeRecord record{};
  if (!BookClient::GetNodeInfo(book.c_str(), request.Values[SaveRequest::kNewArticleIndex],
                               &record)) {
    return;
  }
  // The parent is taken from the stored record, so the item appears where the book says the
  // article is.
  QTreeWidgetItem* parent = tree.FindByID(BookTree::RootOf(selected), record.ParentID);
  if (!parent) return;
  QTreeWidgetItem* item =
      tree.AddNode(parent, record, BookTree::kImageArticle, QString::fromUtf8(record.Name));
  if (!item) return;
  tree.scrollToItem(item);
  tree.SortChildren(parent);
}

void BookPanel::NewFolder() {
  BookTree& tree = Tree();
  QTreeWidgetItem* parent = tree.currentItem();
  // A new folder cannot go inside an article, so it goes beside it, into the article's folder.
  if (BookTree::IsArticle(parent)) parent = parent->parent();
  if (!parent) return;
  const std::string book = BookTree::BookPathOf(parent);
  const std::int32_t id = BookClient::CreateFolder(book.c_str(), BookTree::NodeIdOf(parent),
                                                   kNewFolderName);
  if (id == 0) {
    ExplainRefusal(parent);
    return;
  }
  // What the item knows of the folder should the library fail to tell more.
  NodeRecord record{};
  record.ID = id;
  record.ParentID = BookTree::NodeIdOf(parent);
  record.Kind = kFolderKind;
  // The record was zeroed, so copying at most one byte less than the field holds leaves the name
  // terminated.
  std::strncpy(record.Name, kNewFolderName, sizeof record.Name - 1);
  BookClient::GetNodeInfo(book.c_str(), id, &record);
  QTreeWidgetItem* item =
      tree.AddNode(parent, record, BookTree::kImageFolder, QString::fromUtf8(kNewFolderName));
  if (!item) return;
  // Editing a label selects its item first, as the tree control does.
  tree.scrollToItem(item);
  tree.SelectItem(item);
  // Opens the label at once so the user can type over the default name.
  tree.editItem(item);
}

// Works in two stages: an item outside the recycle bin is moved into it, and one already inside is
// deleted from the book for good. The bin itself is refused with a message, a book's root
// silently.
void BookPanel::Delete() {
  BookTree& tree = Tree();
  QTreeWidgetItem* item = tree.currentItem();
  if (!item) return;
  if (BookTree::IsRecycleBin(item)) {
    Say(dialog_.Handle(), kCannotDeleteRecycleBin);
    return;
  }
  if (IsRoot(item)) return;
  const std::string book = BookTree::BookPathOf(item);
  const std::int32_t id = BookTree::NodeIdOf(item);
  if (BookTree::InRecycleBin(item)) {
    if (BookClient::DeleteNode(book.c_str(), id)) {
      // Deleting the item also takes it and its children out of the tree.
      delete item;
    } else {
      ExplainRefusal(item);
    }
    return;
  }
  if (!BookClient::MoveNode(book.c_str(), id, kRecycleBinId)) {
    ExplainRefusal(item);
    return;
  }
  // The next selection is chosen before the item moves, while its position is still known: the
  // following sibling, else the previous one, else the parent. For the last of three, at is 2,
  // child(3) is null and child(1) is taken; an only child gives the parent.
  QTreeWidgetItem* parent = item->parent();
  const int at = parent->indexOfChild(item);
  QTreeWidgetItem* next = parent->child(at + 1);
  if (!next && at > 0) next = parent->child(at - 1);
  if (!next) next = parent;
  QTreeWidgetItem* bin = tree.FindByID(BookTree::RootOf(item), kRecycleBinId);
  // A book shown without its recycle bin: the item is no longer where it was shown.
  if (!bin || !tree.MoveItem(item, bin)) delete item;
  tree.SelectItem(next);
}

void BookPanel::Move() {
  BookTree& tree = Tree();
  QTreeWidgetItem* selected = tree.currentItem();
  if (!selected) return;
  if (BookTree::IsRecycleBin(selected)) {
    Say(dialog_.Handle(), kCannotMoveRecycleBin);
    return;
  }
  const std::string book = BookTree::BookPathOf(selected);
  SelectFolderDialog chooser(&dialog_);
  // The chooser shows the same book, so the folder number it returns can be looked up under this
  // item's root.
  chooser.SetBookPath(book);
  if (chooser.DoModal() != IDOK || chooser.ChosenFolderID() == -1) return;
  const std::int32_t a = BookTree::NodeIdOf(selected);
  const std::int32_t c = chooser.ChosenFolderID();
  QTreeWidgetItem* root = BookTree::RootOf(selected);
  QTreeWidgetItem* d = a != 0 ? tree.FindByID(root, a) : nullptr;
  QTreeWidgetItem* e = tree.FindByID(root, c);
  // Refuses a node that is not found, the root, the recycle bin, and a target inside the moved
  // node. Moving a folder into its own subfolder would cut the branch off from the root.
  if (!d || IsRoot(d) || BookTree::IsRecycleBin(d) || !e || BookTree::IsWithin(e, d)) {
    Say(dialog_.Handle(), kCannotMoveToTarget);
    return;
  }
  // The tree is changed only if the book accepted the move; a failure of either gives the same
  // message.
  if (!BookClient::MoveNode(book.c_str(), a, c) || !tree.MoveItem(d, e)) {
    Say(dialog_.Handle(), kMoveFailed);
    return;
  }
  tree.SelectItem(tree.FindByID(root, a));
}

void BookPanel::Rename() {
  BookTree& tree = Tree();
  QTreeWidgetItem* item = tree.currentItem();
  if (!item) return;
  if (BookTree::IsRecycleBin(item)) {
    Say(dialog_.Handle(), kCannotRenameRecycleBin);
    return;
  }
  if (IsRoot(item)) return;
  tree.scrollToItem(item);
  // Only opens the label for editing; the new name is not written to the book here.
  tree.editItem(item);
}

// Re-reads the current item, not the whole tree, and does nothing when no item is current.
void BookPanel::Refresh() {
  BookTree& tree = Tree();
  if (QTreeWidgetItem* item = tree.currentItem()) tree.Refill(item);
}

// Tells a vanished node from a book that cannot be changed, and in the first case brings the tree
// up to date. Callers return right afterwards and do not use the item again.
void BookPanel::ExplainRefusal(QTreeWidgetItem* item) {
  const std::string book = BookTree::BookPathOf(item);
  NodeRecord probe{};
  const std::int32_t id = BookTree::NodeIdOf(item);
  // The node counts as gone only if the recycle bin can still be read from the same book. If that
  // fails too, the trouble is with the book and not with the node. Number 0 is never taken for
  // gone.
  const bool gone = id != 0 && !BookClient::GetNodeInfo(book.c_str(), id, &probe) &&
                    BookClient::GetNodeInfo(book.c_str(), kRecycleBinId, &probe);
  if (!gone) {
    Say(dialog_.Handle(), kBookRefused);
    return;
  }
  Say(dialog_.Handle(), kNodeGone);
  // Re-read the nearest folder above that the book still holds.
  BookTree& tree = Tree();
  QTreeWidgetItem* holder = item->parent();
  // Stops at the root without asking the book about it, so there is a place to refill even if
  // every folder between is gone.
  while (holder && holder->parent() &&
         !BookClient::GetNodeInfo(book.c_str(), BookTree::NodeIdOf(holder), &probe)) {
    holder = holder->parent();
  }
  if (!holder) return;
  // Moves the selection off the missing node before its branch is read again.
  tree.SelectItem(holder);
  tree.Refill(holder);
}

// Runs on each selection change, so folders and a missing site are turned away before anything is
// extracted. The article is written out by the library, and the browser is sent to the resulting
// path.
void BookPanel::ViewArticle(QTreeWidgetItem* item) {
  IInputObjectSite* site = band_.InputSite();
  if (!site || !BookTree::IsArticle(item)) return;
  std::string path;
  if (!BookClient::ExtractArticleForViewing(BookTree::BookPathOf(item), BookTree::NodeIdOf(item),
                                            path)) {
    return;
  }
  const ComPtr<IWebBrowser2> browser = BrowserOfSite(site);
  if (!browser) return;
  BSTR address = BstrFromUtf8(path);
  browser->Navigate(address, nullptr, nullptr, nullptr, nullptr);
  SysFreeString(address);
}

CommandMenu& BookPanel::PrepareContextMenu() {
  // Made at the first request and kept; the enabled states below are set anew each time, since the
  // current item may have changed.
  if (!contextMenu_) contextMenu_ = std::make_unique<CommandMenu>(kArticleMenu1007, kArticleMenu);
  QTreeWidgetItem* item = Tree().currentItem();
  // A book's root can be neither deleted, moved nor renamed, so these entries are greyed for it
  // and when nothing is selected.
  const bool node = item && !IsRoot(item);
  for (unsigned command : {kCommandDelete, kCommandMove, kCommandRename}) {
    contextMenu_->Enable(command, node);
  }
  return *contextMenu_;
}

QPoint BookPanel::ContextMenuPosition(QPoint requested) const {
  // (-1, -1) marks a request from the keyboard, which has no pointer position; the menu then opens
  // over the current item, or at the tree's corner without one.
  if (requested != QPoint(-1, -1)) return requested;
  BookTree& tree = Tree();
  QTreeWidgetItem* item = tree.currentItem();
  if (!item) return tree.mapToGlobal(QPoint(0, 0));
  return tree.viewport()->mapToGlobal(tree.visualItemRect(item).center());
}

CommandMenu& BookPanel::PrepareSaveMenu() {
  if (!saveMenu_) saveMenu_ = std::make_unique<CommandMenu>(kSaveMenu1029, kPanelSaveMenu);
  const bool mainApplication = BookClient::MainApplicationPresent() != 0;
  // The page is asked for a selection only when the main application is present, as the entry is
  // disabled without it anyway.
  saveMenu_->Enable(kCommandSaveSelection,
                    mainApplication &&
                        HasTextSelection(DocumentOfSite(band_.InputSite()).Get()));
  saveMenu_->Enable(kCommandMoreSaveItems, mainApplication);
  return *saveMenu_;
}

void BookPanel::ShowMenu(CommandMenu& menu, QPoint at) {
  // Waits until the menu closes and gives null if it was dismissed. Each action carries its
  // command number as data.
  QAction* chosen = menu.exec(at);
  if (chosen) SendMessage(dialog_.Handle(), WM_COMMAND, chosen->data().toUInt(), 0);
}

void BookPanel::OnDropDown(const QRect& buttonOnScreen) {
  ShowMenu(PrepareSaveMenu(), buttonOnScreen.bottomLeft());
}

bool BookPanel::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == &Tree() || watched == Tree().viewport()) &&
      event->type() == QEvent::ContextMenu) {
    auto* request = static_cast<QContextMenuEvent*>(event);
    const QPoint asked =
        request->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : request->globalPos();
    ShowMenu(PrepareContextMenu(), ContextMenuPosition(asked));
    // The request is finished here, so the tree does not handle it again.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void BookPanel::OnFocusChanged(QWidget* now) {
  // isAncestorOf does not count the dialog itself, hence the separate comparison. A null widget,
  // as when the application loses focus, is outside.
  const bool inside = now && (now == &dialog_ || dialog_.isAncestorOf(now));
  // Focus moving between the tree and another child of the dialog is no change for the band and is
  // not reported.
  if (inside == hasFocus_) return;
  hasFocus_ = inside;
  band_.OnDialogFocus(inside);
}
