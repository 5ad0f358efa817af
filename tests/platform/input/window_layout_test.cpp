// The published layouts: their file form, and finding the window at a point from them.
#include "platform/input/clipboard_chain_state.h"
#include "platform/input/headless_desktop.h"
#include "platform/input/window_layout.h"

#include <gtest/gtest.h>

namespace qbx::input {
namespace {

WindowPlace Place(std::uintptr_t handle, std::uintptr_t parent, RECT rect, std::uint64_t raised = 0,
                  bool visible = true) {
  WindowPlace p;
  p.handle = handle;
  p.parent = parent;
  p.rect = rect;
  p.visible = visible;
  p.raised = raised;
  return p;
}

// Two programs: a browser frame (0x100) with an address bar (0x101) and a page area (0x102)
// holding a frame of its own (0x103); a tile (0x200) over the browser's corner, raised later.
std::vector<ProcessLayout> TwoPrograms() {
  ProcessLayout browser;
  browser.pid = 100;
  browser.active = true;
  browser.activated = 5;
  browser.focus = 0x101;
  browser.windows = {Place(0x100, 0, {0, 0, 800, 600}, 1), Place(0x101, 0x100, {0, 0, 800, 30}),
                     Place(0x102, 0x100, {0, 30, 800, 600}),
                     Place(0x103, 0x102, {100, 100, 300, 300})};
  ProcessLayout tile;
  tile.pid = 200;
  tile.windows = {Place(0x200, 0, {780, 580, 804, 610}, 2), Place(0x201, 0, {0, 0, 50, 50}, 3, false)};
  return {browser, tile};
}

TEST(WindowLayout, FileFormKeepsEveryField) {
  ProcessLayout layout = TwoPrograms()[0];
  layout.processStart = 123456789;
  layout.windows[0].xWindow = 0x400007;
  const std::optional<ProcessLayout> read = DecodeLayout(EncodeLayout(layout));
  ASSERT_TRUE(read);
  EXPECT_EQ(EncodeLayout(*read), EncodeLayout(layout));
  EXPECT_EQ(read->focus, 0x101u);
  EXPECT_EQ(read->windows[0].xWindow, 0x400007u);
  EXPECT_EQ(read->windows[3].rect.right, 300);
}

TEST(WindowLayout, DamagedFilesAreNotRead) {
  for (const char* text : {"", "garbage", "process 1 2 3", "process 1 2 1 4 5\nwindow 1 2 3\n",
                           "process 1 2 1 4 5\nwall 1 2 3 4 5 6 7 8 9\n"}) {
    EXPECT_FALSE(DecodeLayout(text)) << text;
  }
}

TEST(WindowLayout, TheDeepestVisibleWindowAtAPoint) {
  const auto layouts = TwoPrograms();
  struct Case {
    const char* name;
    POINT point;
    std::uintptr_t expected;
  };
  const Case cases[] = {
      {"address bar", {10, 10}, 0x101},
      {"page area", {500, 400}, 0x102},
      {"frame inside the page", {150, 150}, 0x103},
      {"tile raised over the browser's corner", {790, 590}, 0x200},
      {"hidden window is not there", {10, 40}, 0x102},
      {"outside every window", {900, 900}, 0},
  };
  for (const Case& c : cases) {
    const std::uintptr_t top = TopLevelRaisedLastAt(layouts, c.point);
    EXPECT_EQ(top ? DeepestWindowAt(layouts, top, c.point) : 0, c.expected) << c.name;
  }
}

TEST(WindowLayout, TopLevelAndForegroundWithoutADesktop) {
  const auto layouts = TwoPrograms();
  EXPECT_EQ(TopLevelOf(layouts, 0x103), 0x100u);
  EXPECT_EQ(TopLevelOf(layouts, 0x200), 0x200u);
  EXPECT_EQ(TopLevelOf(layouts, 0x999), 0u);
  HeadlessDesktop desktop;
  EXPECT_EQ(desktop.ActiveTopLevel(layouts), 0x100u);
}

TEST(ClipboardChainState, JoiningAndLeavingKeepTheChainWhole) {
  ClipboardChainState chain;
  EXPECT_EQ(chain.Join(0x1), 0u);
  EXPECT_EQ(chain.Join(0x2), 0x1u);  // 2 -> 1
  EXPECT_EQ(chain.Join(0x3), 0x2u);  // 3 -> 2 -> 1
  chain.Leave(0x2, 0x1);             // a window in the middle: the head stays
  EXPECT_EQ(chain.Head(), 0x3u);
  chain.Leave(0x3, 0x1);             // the head leaves: its next viewer leads
  EXPECT_EQ(chain.Head(), 0x1u);
  chain.Leave(0x1, 0);
  EXPECT_EQ(chain.Head(), 0u);
}

}  // namespace
}  // namespace qbx::input
