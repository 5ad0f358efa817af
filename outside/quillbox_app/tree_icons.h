// The tree's images, cut from the book tree's strip (bitmap 129, magenta transparent).
#pragma once

#include <QIcon>

namespace qbx::viewer {

struct TreeIcons {
  QIcon book;
  QIcon folder;
  QIcon article;
  QIcon recycleBin;

  static const TreeIcons& Get();
};

}  // namespace qbx::viewer
