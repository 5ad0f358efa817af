/*
 * Answers tree-view messages on behalf of the book tree. A handle is the item's address as a
 * number, and it becomes an item again only through ItemOf, which looks for it among the items the
 * tree holds now. An outdated or invented handle is therefore compared but not dereferenced.
 */
#include "browser_toolbar/panel_band/tree_window.h"

#include "shared_capture/book_tree/book_tree.h"

#include <QTreeWidgetItemIterator>

namespace {

LRESULT HandleOf(const QTreeWidgetItem* item) { return reinterpret_cast<LRESULT>(item); }

}  // namespace

TreeWindow::TreeWindow(BookTree& tree) : tree_(tree), window_(tree, "", "SysTreeView32") {
  window_.OnMessage(TVM_GETNEXTITEM,
                    [this](WPARAM relation, LPARAM item) { return NextItem(relation, item); });
  window_.OnMessage(TVM_SELECTITEM, [this](WPARAM how, LPARAM handle) -> LRESULT {
    QTreeWidgetItem* item = ItemOf(handle);
    // Only a caret change is supported; another kind of selection, or an unknown handle, answers
    // FALSE.
    if (how != TVGN_CARET || !item) return FALSE;
    return tree_.SelectItem(item) ? TRUE : FALSE;
  });
}

QTreeWidgetItem* TreeWindow::ItemOf(LPARAM handle) const {
  if (handle == 0) return nullptr;
  for (QTreeWidgetItemIterator it(&tree_); *it; ++it) {
    if (HandleOf(*it) == static_cast<LRESULT>(handle)) return *it;
  }
  return nullptr;
}

LRESULT TreeWindow::NextItem(WPARAM relation, LPARAM handle) const {
  // Root and caret need no starting item, so they are answered before the handle is looked up. An
  // empty tree gives 0.
  if (relation == TVGN_ROOT) return HandleOf(tree_.topLevelItem(0));
  if (relation == TVGN_CARET) return HandleOf(tree_.currentItem());
  QTreeWidgetItem* item = ItemOf(handle);
  if (!item) return 0;
  QTreeWidgetItem* parent = item->parent();
  // A top-level item has no parent item, so its position comes from the tree itself.
  const int at = parent ? parent->indexOfChild(item) : tree_.indexOfTopLevelItem(item);
  auto sibling = [&](int index) -> QTreeWidgetItem* {
    // For the first item, at is 0 and the previous index is -1, which means no sibling. An index
    // past the end also yields null, so both ends answer 0.
    if (index < 0) return nullptr;
    return parent ? parent->child(index) : tree_.topLevelItem(index);
  };
  switch (relation) {
    case TVGN_NEXT: return HandleOf(sibling(at + 1));
    case TVGN_PREVIOUS: return HandleOf(sibling(at - 1));
    case TVGN_PARENT: return HandleOf(parent);
    case TVGN_CHILD: return HandleOf(item->child(0));
    default: return 0;
  }
}
