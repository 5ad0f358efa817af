// The panel's tree published as a window of its own, control 1000 of class "SysTreeView32", that
// answers the tree-view messages a tree control answers, so that other programs (an assistive
// tool, a test driving the real browser host) can walk and select its items. An item's handle
// is an opaque value valid while the item lives; a handle the tree does not hold answers 0.
#pragma once

#include "platform/ui/system_window.h"

#include <memory>

class BookTree;
class QTreeWidgetItem;

inline constexpr UINT TVM_GETNEXTITEM = 0x110A;
inline constexpr UINT TVM_SELECTITEM = 0x110B;
inline constexpr WPARAM TVGN_ROOT = 0x0;
inline constexpr WPARAM TVGN_NEXT = 0x1;
inline constexpr WPARAM TVGN_PREVIOUS = 0x2;
inline constexpr WPARAM TVGN_PARENT = 0x3;
inline constexpr WPARAM TVGN_CHILD = 0x4;
inline constexpr WPARAM TVGN_CARET = 0x9;

class TreeWindow final {
 public:
  explicit TreeWindow(BookTree& tree);
  HWND Handle() const { return window_.Handle(); }

 private:
  LRESULT NextItem(WPARAM relation, LPARAM item) const;
  // The item of a handle, or null when the tree holds no such item.
  QTreeWidgetItem* ItemOf(LPARAM handle) const;

  BookTree& tree_;
  SystemWindow window_;
};
