/*
 * Shows books as a tree that the book library fills through the EnumBook callbacks, each item
 * owning its copy of the root data or node record. Mouse, key and search input runs inside
 * Guarded: the selection model refuses a locked item and notes it in refused_, and the password is
 * asked once the base handler has returned. Changes to the structure run inside Reshuffle, which
 * suspends that guard, the sorting on expansion and the selection reports, then reports at most
 * one change. A folder counts as locked while its record holds a password, so unlocking means
 * clearing that copy.
 */
#include "shared_capture/book_tree/book_tree.h"

#include "platform/ui/message_box.h"
#include "resources/shared_capture/shared_capture_resources.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_tree/node_order.h"
#include "shared_capture/book_tree/password_dialog.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <variant>

namespace {

constexpr int kImageRoot = BookTree::kImageRoot;
constexpr int kImageFolder = BookTree::kImageFolder;
constexpr int kImageArticle = BookTree::kImageArticle;
constexpr int kImageRecycleBin = BookTree::kImageRecycleBin;

// An item owns its data: deleting the item (or the tree) frees it.
class BookTreeItem final : public QTreeWidgetItem {
 public:
  // The constructor used fixes the kind of item for good: Root() is null on a node item and Node()
  // is null on a root item, which is how the code below tells the two apart.
  explicit BookTreeItem(BookRoot root) : data_(std::move(root)) {}
  explicit BookTreeItem(const NodeRecord& node) : data_(node) {}
  BookRoot* Root() { return std::get_if<BookRoot>(&data_); }
  NodeRecord* Node() { return std::get_if<NodeRecord>(&data_); }

 private:
  std::variant<BookRoot, NodeRecord> data_;
};

// Gives null for a null pointer and for an item of another class, so RootData and NodeData can
// pass on whatever they receive. The cast drops const so that one helper serves both kinds of
// caller.
BookTreeItem* ItemOf(const QTreeWidgetItem* item) {
  return const_cast<BookTreeItem*>(dynamic_cast<const BookTreeItem*>(item));
}

// Case-insensitive equality of two UTF-8 paths, character by character.
bool SamePathNoCase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Paths that match without case name the same book unless both exist as two different files:
// on Linux "Work.book" and "work.book" can be two books.
bool SameBook(const std::string& shown, const std::string& path) {
  if (!SamePathNoCase(shown, path)) return false;
  std::error_code error;
  // A path that is missing or cannot be examined cannot prove that there are two files, so the
  // match by name stands. An error from equivalent() is read the same way.
  if (!std::filesystem::exists(shown, error) || !std::filesystem::exists(path, error)) return true;
  return std::filesystem::equivalent(shown, path, error) || error;
}

// The text is looked up at the first call and then kept, so later calls return the same text
// without asking the library again.
const QString& RecycleBinText() {
  static const QString text = [] {
    const std::string localized = BookClient::LoadText("strRecycleBin");
    return localized.empty() ? QStringLiteral("Recycle bin") : QString::fromStdString(localized);
  }();
  return text;
}

// Parents are listed before their children, the item itself included. The pointers stay usable
// only while the items are moved and not deleted.
void CollectExpanded(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& expanded) {
  if (item->isExpanded()) expanded.push_back(item);
  for (int i = 0; i < item->childCount(); ++i) CollectExpanded(item->child(i), expanded);
}

}  // namespace

// The EnumBook callback object: the table first, then the tree, the root being read and its flag.
class BookTree::Enumeration {
 public:
  // Must remain the first data member: the library hands back the address of this callback, and
  // Self() casts it straight to the Enumeration around it.
  EnumBookCallback callback{&kTable};
  BookTree* tree;
  QTreeWidgetItem* root;
  int foldersOnly;

  Enumeration(BookTree* t, QTreeWidgetItem* r, int f) : tree(t), root(r), foldersOnly(f) {}

 private:
  static Enumeration* Self(EnumBookCallback* self) {
    return reinterpret_cast<Enumeration*>(self);
  }
  static QTreeWidgetItem* Parent(BookToken token) {
    return reinterpret_cast<QTreeWidgetItem*>(token);
  }
  // The new item's address becomes the token under which the library adds the folder's contents.
  // With a null parent AddNode creates nothing and the token is 0, so nodes added under that token
  // are dropped too.
  static int AddFolder(EnumBookCallback* self, const NodeRecord* record, BookToken parent,
                       BookToken* newFolder) {
    const bool bin = record->ID == kRecycleBinId;
    QTreeWidgetItem* item =
        Self(self)->tree->AddNode(Parent(parent), *record, bin ? kImageRecycleBin : kImageFolder,
                                  bin ? RecycleBinText() : QString::fromUtf8(record->Name));
    if (newFolder) *newFolder = reinterpret_cast<BookToken>(item);
    return 0;
  }
  static int AddArticle(EnumBookCallback* self, const NodeRecord* record, BookToken parent) {
    // Only the exact value 1 leaves articles out; other values show them.
    if (Self(self)->foldersOnly == 1) return 0;
    Self(self)->tree->AddNode(Parent(parent), *record, kImageArticle,
                              QString::fromUtf8(record->Name));
    return 0;
  }
  static int SetBookSummary(EnumBookCallback* self, const BookSummary* summary) {
    BookRoot* root = ItemOf(Self(self)->root)->Root();
    // The two arrays are read in pairs, entry to slot. Entries 0 to 5 and 7 keep their number,
    // entry 6 is skipped, and entry 8 lands in slot 10.
    static constexpr int kSlots[] = {0, 1, 2, 3, 4, 5, 7, 10};
    static constexpr int kEntries[] = {0, 1, 2, 3, 4, 5, 7, 8};
    for (int i = 0; i < 8; ++i) {
      const char* text = summary->Entries[kEntries[i]];
      // A null entry becomes an empty text, because a std::string cannot be assigned from a null
      // pointer.
      root->Summary[kSlots[i]] = text ? text : "";
    }
    return 0;
  }
  static int AskBookPassword(EnumBookCallback* self, char* buffer) {
    std::string entered;
    BookTree* tree = Self(self)->tree;
    if (tree->prompt_(tree, entered)) {
      // Leaves room for the terminator: an entry of 300 bytes is cut to 255, and the copy below
      // then writes exactly 256. Without a confirmed entry the buffer stays as the library passed
      // it.
      entered = entered.substr(0, kBookPasswordBufferSize - 1);
      std::memcpy(buffer, entered.c_str(), entered.size() + 1);
    }
    return 0;
  }
  static int SetBookProperties(EnumBookCallback* self, const BookProperties* properties) {
    // Stored on the book's root even when only a subfolder is being read; SortChildren takes the
    // sort mode of the top level from here.
    ItemOf(Self(self)->root)->Root()->Properties = *properties;
    return 0;
  }
  static constexpr EnumBookCallbackTable kTable{&AddFolder, &AddArticle, &SetBookSummary,
                                                &AskBookPassword, &SetBookProperties};
};

// Ends an in-place edit through RenameNode only: the item takes the new text when the book did.
class BookTree::RenameDelegate final : public QStyledItemDelegate {
 public:
  explicit RenameDelegate(BookTree& tree) : QStyledItemDelegate(&tree), tree_(tree) {}
  // The base version is not called, so the model is not written directly. If the library refuses
  // the name, the item still shows its old text when the editor closes.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit) tree_.Rename(tree_.itemFromIndex(index), edit->text());
  }

 private:
  BookTree& tree_;
};

// Refuses every move of the selection or the current item into a locked folder; the tree asks
// for the password afterwards, outside the selection model.
class BookTree::SelectionGuard final : public QItemSelectionModel {
 public:
  SelectionGuard(BookTree& tree, QAbstractItemModel* model)
      : QItemSelectionModel(model, &tree), tree_(tree) {}
  // A refused call leaves the current item as it was, because the base class never hears of it.
  void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override {
    if (Refuse(index)) return;
    QItemSelectionModel::setCurrentIndex(index, command);
  }
  void select(const QModelIndex& index, SelectionFlags command) override {
    // Only commands that select are checked; clearing or deselecting passes, so a selection can be
    // removed whatever the item's state.
    if ((command & Select) && Refuse(index)) return;
    QItemSelectionModel::select(index, command);
  }
  void select(const QItemSelection& selection, SelectionFlags command) override {
    if (command & Select) {
      // One locked item is enough to refuse the whole selection.
      for (const QModelIndex& index : selection.indexes()) {
        if (Refuse(index)) return;
      }
    }
    QItemSelectionModel::select(selection, command);
  }
  // Set by Reshuffle while items are taken out and put back, so that the current item can be
  // restored without being refused.
  bool permit = false;

 private:
  // Does not prompt: it runs in the middle of a selection change, where a dialog could start
  // further events. It only records the item, and Guarded picks it up afterwards.
  bool Refuse(const QModelIndex& index) {
    if (permit || !index.isValid()) return false;
    QTreeWidgetItem* item = tree_.itemFromIndex(index);
    if (!tree_.Locked(item)) return false;
    tree_.refused_ = item;
    return true;
  }
  BookTree& tree_;
};

BookTree::BookTree(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Expanding and collapsing by the user go through SetItemExpandedAsUser, which can refuse.
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setUniformRowHeights(true);
  setItemDelegate(new RenameDelegate(*this));
  // Has to come before the connection to currentChanged below, which binds to whichever selection
  // model is installed at that moment. Reshuffle also relies on this type when it casts
  // selectionModel().
  setSelectionModel(new SelectionGuard(*this, model()));
  SetLabelEditing(true);
  prompt_ = [](QWidget* owner, std::string& entered) { return AskPassword(owner, entered); };
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    // Children are sorted when the user opens or closes their parent, not as they are added. The
    // flag keeps expansions made by the code itself from sorting.
    if (!sortingSuppressed_) SortChildren(item);
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (!sortingSuppressed_) SortChildren(item);
  });
  // The widget's own current-item signal stays with the selection model it was made with.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            QTreeWidgetItem* now = itemFromIndex(index);
            // While items are being moved, the current item can change several times; Reshuffle
            // makes a single report at the end. The comparison with reported_ also drops repeats
            // for the same item.
            if (reshuffling_ || now == reported_) return;
            reported_ = now;
            emit SelectionChanged(now);
          });
}

BookTree::~BookTree() = default;

void BookTree::SetLabelEditing(bool allowed) {
  labelEditing_ = allowed;
  setEditTriggers(allowed ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                          : QAbstractItemView::NoEditTriggers);
}

void BookTree::SetPasswordPrompt(PasswordPrompt prompt) { prompt_ = std::move(prompt); }

// Runs its body once, at the first OpenBook, and must come before any item is added, since AddNode
// copies the icon into the item.
void BookTree::MakeImages() {
  if (imagesMade_) return;
  imagesMade_ = true;
  using namespace shared_capture_resources;
  images_ = BookTreeImages();
  setIconSize(QSize(kStripImageWidth, kStripImageHeight));
}

QIcon BookTree::Image(int index) const {
  // An index past the end gives an empty icon, so an item can be built without its image.
  return index < images_.size() ? images_[index] : QIcon();
}

QTreeWidgetItem* BookTree::AddNode(QTreeWidgetItem* parent, const NodeRecord& record, int image,
                                   const QString& text) {
  // Nothing is allocated without a parent, as no one would own the item; otherwise addChild below
  // passes ownership to the parent.
  if (!parent) return nullptr;
  auto* item = new BookTreeItem(record);
  item->setText(0, text);
  item->setIcon(0, Image(image));
  const bool renamable = record.ID != kRecycleBinId;
  // Items are not editable by default, so leaving the flag off keeps the in-place editor from
  // opening on the recycle bin.
  if (renamable) item->setFlags(item->flags() | Qt::ItemIsEditable);
  parent->addChild(item);
  return item;
}

// A book already in the tree is not read again, and its foldersOnly setting stays as it was at
// first opening; only the selection changes. The result is 0 when a new book cannot be read, after
// a message, and 1 otherwise, even if selectId was not found.
int BookTree::OpenBook(const std::string& path, int foldersOnly, std::int32_t selectId) {
  MakeImages();
  QTreeWidgetItem* root = nullptr;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const BookRoot* data = RootData(topLevelItem(i));
    if (data && SameBook(data->BookPath, path)) {
      root = topLevelItem(i);
      break;
    }
  }
  if (!root) {
    BookRoot data;
    data.BookPath = path;
    data.FoldersOnly = foldersOnly;
    auto owned = std::make_unique<BookTreeItem>(std::move(data));
    // A provisional caption from the file name, so "Work.book" shows as "Work" unless the summary
    // brings a title.
    owned->setText(0, QFileInfo(QString::fromStdString(path)).completeBaseName());
    owned->setIcon(0, Image(kImageRoot));
    // Filled before it joins the view, so the view does not follow every insertion.
    Enumeration enumeration(this, owned.get(), foldersOnly);
    if (!BookClient::EnumBook(path.c_str(), &enumeration.callback, kBookTopLevelId,
                              reinterpret_cast<BookToken>(owned.get()))) {
      const std::string text = BookClient::LoadText("strCannotOpenBook");
      MessageBox(nullptr, text.c_str(), nullptr, MB_OK);
      // The unique_ptr frees the root here along with any children added before the failure; the
      // tree itself has not been touched.
      return 0;
    }
    const std::string& title = owned->Root()->Summary[BookSummary::kTitle];
    if (!title.empty()) owned->setText(0, QString::fromStdString(title));
    // Ownership passes from the unique_ptr to the tree, which puts the newly opened book above the
    // others.
    root = owned.release();
    insertTopLevelItem(0, root);
  }
  // Without this the itemExpanded handler would sort the top level; here it keeps the order in
  // which the library delivered it.
  sortingSuppressed_ = true;
  root->setExpanded(true);
  sortingSuppressed_ = false;
  // A protected folder that is not unlocked leaves the book's root selected.
  QTreeWidgetItem* found = FindByID(root, selectId);
  if (!found || !SelectItem(found)) SelectItem(root);
  return 1;
}

const BookRoot* BookTree::RootData(const QTreeWidgetItem* item) {
  BookTreeItem* own = ItemOf(item);
  return own ? own->Root() : nullptr;
}

const NodeRecord* BookTree::NodeData(const QTreeWidgetItem* item) {
  BookTreeItem* own = ItemOf(item);
  return own ? own->Node() : nullptr;
}

// Climbs to the item without a parent, which is the book's root; a root returns itself and null
// returns null.
QTreeWidgetItem* BookTree::RootOf(QTreeWidgetItem* item) {
  while (item && item->parent()) item = item->parent();
  return item;
}

std::string BookTree::BookPathOf(const QTreeWidgetItem* item) {
  const BookRoot* root = RootData(RootOf(const_cast<QTreeWidgetItem*>(item)));
  return root ? root->BookPath : std::string();
}

// A root and a null item both give 0, which is also kBookTopLevelId, so the result for a root can
// be passed on as a folder ID.
std::int32_t BookTree::NodeIdOf(const QTreeWidgetItem* item) {
  const NodeRecord* node = NodeData(item);
  return node ? node->ID : 0;
}

bool BookTree::IsArticle(const QTreeWidgetItem* item) {
  const NodeRecord* node = NodeData(item);
  return item && item->parent() && node && node->Kind == kArticleKind;
}

bool BookTree::IsRecycleBin(const QTreeWidgetItem* item) {
  return item && item->parent() && NodeIdOf(item) == kRecycleBinId;
}

// The bin itself counts as inside. The climb stops before the root, which is never the bin.
bool BookTree::InRecycleBin(const QTreeWidgetItem* item) {
  for (; item && item->parent(); item = item->parent()) {
    if (IsRecycleBin(item)) return true;
  }
  return false;
}

std::string BookTree::SelectedBookPath() const { return BookPathOf(currentItem()); }

std::int32_t BookTree::SelectedFolderID() const {
  QTreeWidgetItem* item = currentItem();
  // An article stands for the folder holding it. For an article directly under the book this moves
  // to the root, and the result is 0.
  if (IsArticle(item)) item = item->parent();
  return NodeIdOf(item);
}

std::int32_t BookTree::SelectedNodeID() const { return NodeIdOf(currentItem()); }

QTreeWidgetItem* BookTree::FindByID(QTreeWidgetItem* item, std::int32_t id) const {
  if (!item) return nullptr;
  // ID 0 means the top of the book, so this climbs to the root even when the search started in a
  // subfolder. Other IDs are searched depth first from the item downwards.
  if (id == kBookTopLevelId) return RootOf(item);
  if (NodeIdOf(item) == id && item->parent()) return item;
  for (int i = 0; i < item->childCount(); ++i) {
    if (QTreeWidgetItem* found = FindByID(item->child(i), id)) return found;
  }
  return nullptr;
}

// Sorts one level only, by the mode stored on the parent: a word of the book's properties for a
// root, ChildSortMode for a folder.
void BookTree::SortChildren(QTreeWidgetItem* item) {
  if (!item || item->childCount() < 2) return;
  int mode = 0;
  if (const BookRoot* root = RootData(item)) {
    mode = static_cast<int>(root->Properties.Words[BookProperties::kTopLevelSortMode]);
  } else if (const NodeRecord* node = NodeData(item)) {
    mode = node->ChildSortMode;
  }
  std::vector<const NodeRecord*> records;
  std::vector<QTreeWidgetItem*> children;
  for (int i = 0; i < item->childCount(); ++i) {
    children.push_back(item->child(i));
    records.push_back(NodeData(item->child(i)));
  }
  std::vector<const NodeRecord*> sorted = records;
  book_tree::SortNodes(sorted, mode);
  // An unchanged order ends here and spares the view the removal and re-insertion of every child.
  if (sorted == records) return;

  // Re-inserting the children loses the view's state of them: keep what was expanded.
  std::vector<QTreeWidgetItem*> expanded;
  for (QTreeWidgetItem* child : children) CollectExpanded(child, expanded);
  // Leads from each sorted record back to its item. The records live inside the items, so their
  // addresses are unique and stay valid while the items are detached.
  std::map<const NodeRecord*, QTreeWidgetItem*> byRecord;
  for (QTreeWidgetItem* child : children) byRecord[NodeData(child)] = child;
  Reshuffle([&] {
    // takeChildren detaches the items without deleting them, so each must be added again below or
    // it would be lost.
    const QList<QTreeWidgetItem*> taken = item->takeChildren();
    QList<QTreeWidgetItem*> ordered;
    for (const NodeRecord* record : sorted) ordered.append(byRecord[record]);
    item->addChildren(ordered);
    for (QTreeWidgetItem* again : expanded) again->setExpanded(true);
  });
}

// `change` must not delete the current item.
template <typename Change>
void BookTree::Reshuffle(Change change) {
  QTreeWidgetItem* current = currentItem();
  auto& guard = static_cast<SelectionGuard&>(*selectionModel());
  // The previous values are kept rather than assumed to be false, so a nested call does not lift
  // the protection its outer call still needs.
  const bool wasPermitted = guard.permit;
  const bool wasReshuffling = reshuffling_;
  const bool wasSuppressed = sortingSuppressed_;
  guard.permit = true;
  reshuffling_ = true;
  sortingSuppressed_ = true;
  change();
  // A current item that is still in the tree stays current.
  if (current) setCurrentItem(current);
  sortingSuppressed_ = wasSuppressed;
  reshuffling_ = wasReshuffling;
  guard.permit = wasPermitted;
  // Runs after the flags are restored, so receivers of the signal find the tree in its normal
  // state. In a nested call reshuffling_ is still true here, and the report is left to the outer
  // call.
  if (!reshuffling_ && currentItem() != reported_) {
    reported_ = currentItem();
    emit SelectionChanged(reported_);
  }
}

// An item counts as within itself, and a null item is within nothing.
bool BookTree::IsWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
  for (; item; item = item->parent()) {
    if (item == ancestor) return true;
  }
  return false;
}

// Moves the item in the tree only; the library is not called here. Roots stay where they are, and
// an item cannot change to another book.
bool BookTree::MoveItem(QTreeWidgetItem* item, QTreeWidgetItem* newParent) {
  if (!item || !item->parent() || !newParent || RootOf(item) != RootOf(newParent)) return false;
  // Hanging an item below itself would cut that branch off from the tree and make a loop of
  // parents.
  if (IsWithin(newParent, item)) return false;
  std::vector<QTreeWidgetItem*> expanded;
  CollectExpanded(item, expanded);
  Reshuffle([&] {
    item->parent()->removeChild(item);
    newParent->addChild(item);
    for (QTreeWidgetItem* again : expanded) again->setExpanded(true);
  });
  // Keeps the record in step with the new place; directly under the book the ID is 0.
  ItemOf(item)->Node()->ParentID = NodeIdOf(newParent);
  return true;
}

// Reads the contents of one item again, with the article filter the book was opened with, and
// returns the result of EnumBook. The old children are deleted before reading, so a failed read
// leaves the item without them.
int BookTree::Refill(QTreeWidgetItem* item) {
  QTreeWidgetItem* root = RootOf(item);
  if (!root) return 0;
  const BookRoot* book = RootData(root);
  // The items below go; a selection among them moves up to the item first.
  if (currentItem() != item && IsWithin(currentItem(), item)) setCurrentItem(item);
  int result = 0;
  Reshuffle([&] {
    qDeleteAll(item->takeChildren());
    // The root receives the summary and properties, while the item passed as the token receives
    // the nodes. The new items start collapsed and carry fresh records, so a folder unlocked
    // earlier is locked again if its record brings a password.
    Enumeration enumeration(this, root, book->FoldersOnly);
    result = BookClient::EnumBook(book->BookPath.c_str(), &enumeration.callback, NodeIdOf(item),
                                  reinterpret_cast<BookToken>(item));
  });
  SortChildren(item);
  return result;
}

// An empty password means open. The kind is not checked, so an article with a password is locked
// as well.
bool BookTree::Locked(const QTreeWidgetItem* item) const {
  const NodeRecord* node = NodeData(item);
  return item && item->parent() && node && node->Password[0] != '\0';
}

bool BookTree::Unlock(QTreeWidgetItem* item) {
  if (!Locked(item)) return true;
  std::string entered;
  if (!prompt_ || !prompt_(this, entered)) return false;
  NodeRecord* node = ItemOf(item)->Node();
  // Compares bytes, so case matters. The bound stops at the end of the field even if the stored
  // password has no terminator.
  if (std::strncmp(entered.c_str(), node->Password, sizeof node->Password) != 0) return false;
  node->Password[0] = '\0';  // not asked again while the tree lives
  return true;
}

// Unlocking comes first because the selection guard refuses an item as long as its record holds a
// password. False means that the selection has not changed.
bool BookTree::SelectItem(QTreeWidgetItem* item) {
  if (!item || !Unlock(item)) return false;
  setCurrentItem(item);
  return true;
}

bool BookTree::SetItemExpandedAsUser(QTreeWidgetItem* item, bool expanded) {
  // False also when there is nothing to change, so true means that the item really was expanded or
  // collapsed.
  if (!item || item->isExpanded() == expanded) return false;
  if (!Unlock(item)) return false;
  item->setExpanded(expanded);
  return true;
}

// Wraps a base handler that may try to select a locked item. For a click on a locked folder, the
// guard refuses and sets refused_, the handler finishes, and SelectItem then asks for the password
// and selects the folder if it matches.
template <typename BaseCall>
void BookTree::Guarded(BaseCall call) {
  refused_ = nullptr;
  call();
  QTreeWidgetItem* refused = refused_;
  // Cleared before SelectItem, so that nothing happening during the prompt finds the old refusal.
  refused_ = nullptr;
  if (refused) SelectItem(refused);
}

bool BookTree::OnDecoration(QTreeWidgetItem* item, QPoint position) const {
  if (!item) return false;
  const QRect text = visualItemRect(item);
  const int indent = indentation();
  // The expand mark lies in the one indent left of the text. With the text at 40 and an indent of
  // 20, x from 20 to 39 counts, while 19 and 40 do not.
  return position.x() < text.left() && position.x() >= text.left() - indent;
}

void BookTree::mousePressEvent(QMouseEvent* event) {
  // A right click asks for a context menu about the selected item; it does not select.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  if (item && item->childCount() > 0 && event->button() == Qt::LeftButton &&
      OnDecoration(item, event->position().toPoint())) {
    // A click on the expand mark only opens or closes the item; the base handler is skipped, so
    // the selection stays.
    SetItemExpandedAsUser(item, !item->isExpanded());
    event->accept();
    return;
  }
  Guarded([&] { QTreeWidget::mousePressEvent(event); });
}

void BookTree::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  if (item && item->childCount() > 0 && event->button() == Qt::LeftButton &&
      !OnDecoration(item, event->position().toPoint())) {
    // The expand mark is left out because the first press of the double click has already toggled
    // it; toggling applies to the text area only.
    SetItemExpandedAsUser(item, !item->isExpanded());
  }
  Guarded([&] { QTreeWidget::mouseDoubleClickEvent(event); });
}

void BookTree::keyPressEvent(QKeyEvent* event) {
  QTreeWidgetItem* item = currentItem();
  // While a name is being edited the keys are not taken for expanding, and an item without
  // children leaves them to the base class.
  if (item && state() != QAbstractItemView::EditingState && item->childCount() > 0) {
    const int key = event->key();
    // Right on an expanded item and Left on a collapsed one fall through to the base class for
    // navigation. Plus and Minus are consumed even when the item is already in that state.
    const bool expand = key == Qt::Key_Plus || (key == Qt::Key_Right && !item->isExpanded());
    const bool collapse = key == Qt::Key_Minus || (key == Qt::Key_Left && item->isExpanded());
    if (expand || collapse) {
      SetItemExpandedAsUser(item, expand);
      event->accept();
      return;
    }
  }
  Guarded([&] { QTreeWidget::keyPressEvent(event); });
}

void BookTree::keyboardSearch(const QString& search) {
  // Typing letters can move the current item to a locked folder, so the search needs the same
  // wrapping as clicks and keys.
  Guarded([&] { QTreeWidget::keyboardSearch(search); });
}

void BookTree::Rename(QTreeWidgetItem* item, const QString& text) {
  // A root stands for the book and not for a node, and the bin's caption comes from
  // RecycleBinText, so neither goes to RenameNode.
  if (!item || !item->parent() || IsRecycleBin(item)) return;
  const std::string path = BookPathOf(item);
  const QByteArray name = text.toUtf8();
  // The library is asked first; on 0 the caption stays as it was and keeps matching the book.
  if (BookClient::RenameNode(path.c_str(), NodeIdOf(item), name.constData())) {
    item->setText(0, text);
  }
}
