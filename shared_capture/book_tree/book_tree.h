// The tree control through which every dialog shows books: one top-level item per open book with
// its folders (and, unless told otherwise, its articles) filled through the book library's
// EnumBook; which book, folder and node is selected; children kept in the book's sort order;
// in-place renaming through the library only; and the password of a protected folder asked
// before the folder is selected, expanded or collapsed, by mouse, keyboard or program.
#pragma once

#include "shared_capture/book_client/book_records.h"

#include <QTreeWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QTreeWidgetItem;

// What a book's top-level item carries.
struct BookRoot {
  std::string BookPath;  // exactly as given to OpenBook
  int FoldersOnly = 0;
  std::array<std::string, 11> Summary;  // [0..5], [7], [10] from the book summary's 0-5, 7, 8
  BookProperties Properties{};          // word 3: the sort mode of the top level
};

class BookTree : public QTreeWidget {
  Q_OBJECT
 public:
  // Indexes into the image strip.
  static constexpr int kImageRoot = 0;
  static constexpr int kImageFolder = 1;
  static constexpr int kImageArticle = 2;
  static constexpr int kImageRecycleBin = 3;

  // Asks for a password: true with the entered text when the user confirmed. The password dialog
  // 1029 by default.
  using PasswordPrompt = std::function<bool(QWidget* owner, std::string& entered)>;

  explicit BookTree(QWidget* parent = nullptr);
  ~BookTree() override;

  // Shows the book (once, whatever the letter case of its path) and selects the folder
  // `selectId` in it, or its root. 1 on success or when already shown; 0 when it cannot be
  // opened (after the message "strCannotOpenBook").
  int OpenBook(const std::string& path, int foldersOnly, std::int32_t selectId);
  std::string SelectedBookPath() const;
  // The selected item's node ID, or its parent's for an article; 0 for a root or no selection.
  std::int32_t SelectedFolderID() const;
  std::int32_t SelectedNodeID() const;
  QTreeWidgetItem* FindByID(QTreeWidgetItem* item, std::int32_t id) const;
  void SortChildren(QTreeWidgetItem* item);

  // Inserts a node under `parent`, after its last child, with its own copy of `record`.
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const NodeRecord& record, int image,
                           const QString& text);
  // Moves a node with its whole subtree to the end of `newParent`'s children (of the same
  // book), keeping texts, images, data, what was expanded and the selection; the moved record's
  // ParentID becomes the new parent's node ID. False, changing nothing, for a root, a null item,
  // or a new parent that is the node itself, lies below it or is in another book.
  bool MoveItem(QTreeWidgetItem* item, QTreeWidgetItem* newParent);
  // Deletes the item's children and has the library deliver its contents again (EnumBook for
  // the item's node), then sorts them. The library's result: 0 when it could not read them.
  int Refill(QTreeWidgetItem* item);

  // In-place renaming of nodes (not roots, not the recycle bin); on by default.
  void SetLabelEditing(bool allowed);
  // True while an item's label is being edited in place.
  bool EditingLabel() const { return state() == QAbstractItemView::EditingState; }
  void SetPasswordPrompt(PasswordPrompt prompt);
  // Selects an item as the user would: a locked folder asks its password first. False when
  // refused.
  bool SelectItem(QTreeWidgetItem* item);
  // Expands or collapses an item as the user would, asking first for a locked folder.
  bool SetItemExpandedAsUser(QTreeWidgetItem* item, bool expanded);
  // Typing a name: a protected folder found is asked for like any other selection.
  void keyboardSearch(const QString& search) override;

  // What an item carries: the book root of a top-level item, the node copy of any other; null
  // for the other kind or no item.
  static const BookRoot* RootData(const QTreeWidgetItem* item);
  static const NodeRecord* NodeData(const QTreeWidgetItem* item);
  static QTreeWidgetItem* RootOf(QTreeWidgetItem* item);
  static std::string BookPathOf(const QTreeWidgetItem* item);
  static std::int32_t NodeIdOf(const QTreeWidgetItem* item);
  static bool IsArticle(const QTreeWidgetItem* item);
  static bool IsRecycleBin(const QTreeWidgetItem* item);
  static bool InRecycleBin(const QTreeWidgetItem* item);
  // Whether `item` is `ancestor` itself or somewhere below it.
  static bool IsWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor);

 signals:
  // The selected item changed as the user or a caller meant it; the tree's own re-ordering of
  // items (sorting, moving, refilling) does not report the passing changes it makes.
  void SelectionChanged(QTreeWidgetItem* item);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class Enumeration;
  class RenameDelegate;
  class SelectionGuard;
  friend class Enumeration;
  friend class RenameDelegate;
  friend class SelectionGuard;

  void MakeImages();
  QIcon Image(int index) const;
  // Runs a change of the tree's items with the selection kept and its passing changes unreported.
  template <typename Change>
  void Reshuffle(Change change);
  // True when the item may be entered: not locked, or unlocked now with the right password.
  bool Unlock(QTreeWidgetItem* item);
  bool Locked(const QTreeWidgetItem* item) const;
  bool OnDecoration(QTreeWidgetItem* item, QPoint position) const;
  // Runs a base handler; a selection it tried to move into a locked folder was refused by the
  // guard, and is asked for and made now, outside the selection model.
  template <typename BaseCall>
  void Guarded(BaseCall call);
  void Rename(QTreeWidgetItem* item, const QString& text);

  PasswordPrompt prompt_;
  bool labelEditing_ = true;
  bool imagesMade_ = false;
  QList<QIcon> images_;
  QTreeWidgetItem* refused_ = nullptr;  // set by the guard while a base handler runs
  bool sortingSuppressed_ = false;
  bool reshuffling_ = false;
  QTreeWidgetItem* reported_ = nullptr;  // the selection last reported
};
