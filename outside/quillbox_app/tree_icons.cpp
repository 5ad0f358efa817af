/*
 * Cuts the tree's icons from one bitmap strip at the first Get and returns that same set
 * afterwards.
 */
#include "outside/quillbox_app/tree_icons.h"

#include "resources/taskdock/taskdock_resources.h"

namespace qbx::viewer {

const TreeIcons& TreeIcons::Get() {
  static const TreeIcons icons = [] {
    using namespace taskdock_resources;
    const std::vector<QIcon> strip = FramesFromStrip(Bitmap(kBitmapBookTree), 16, qRgb(255, 0, 255));
    TreeIcons made;
    // A strip with fewer than four frames leaves all the icons empty.
    if (strip.size() >= 4) {
      made.book = strip[0];
      made.folder = strip[1];
      made.article = strip[2];
      made.recycleBin = strip[3];
    }
    return made;
  }();
  return icons;
}

}  // namespace qbx::viewer
