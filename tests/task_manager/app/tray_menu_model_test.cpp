/*
 * Checks the item list that PrepareTrayMenu builds from a text lookup, the running flag and the
 * drop window flag. The tests find items by command number through Item and compare text, default
 * mark and check mark. They cover the menu without a lookup, with localized texts replacing some
 * items, and with the drop window shown or hidden.
 */
#include "task_manager/app/tray_menu_model.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The result points into the vector passed in, so it is valid only while that vector lives.
// Separators have command 0, so looking up 0 would give just the first one.
const TrayMenuItem* Item(const std::vector<TrayMenuItem>& items, unsigned command) {
  for (const TrayMenuItem& item : items)
    if (item.command == command) return &item;
  return nullptr;
}

TEST(TrayMenuModel, WithoutLocalizedTextsShowsTheResourceTexts) {
  for (bool running : {false, true}) {
    const auto items = PrepareTrayMenu(nullptr, running, false);
    // Fatal on a mismatch, because items[2] and items.back() below rely on the size.
    ASSERT_EQ(items.size(), 18u);
    EXPECT_EQ(Item(items, 32771)->text, "Open Quillbox");
    EXPECT_TRUE(Item(items, 32771)->isDefault);
    // Start/stop keeps its resource text whatever the running flag.
    EXPECT_EQ(Item(items, 32776)->text, "Start tasks");
    EXPECT_EQ(Item(items, 32796)->text, "Exit");
    EXPECT_EQ(items.back().command, 32796u);
    EXPECT_EQ(items[2].command, 0u);  // separators stay where they are
  }
}

// The start/stop item takes strStopTasks while running and strStartTasks otherwise; the "x" under
// strStartStopTasksID must not show up.
TEST(TrayMenuModel, LocalizedTextsReplaceByKeyAndEmptyOnesLeaveTheItem) {
  const std::map<std::string, std::string> texts = {
      {"strRunQuillbox", "Run it"},     {"strHelpID", ""},          {"FileExit", "Quit"},
      {"strStopTasks", "Stop tasks"},   {"strStartTasks", "Go"},    {"strStartStopTasksID", "x"},
      {"strLoadTasksID", "Load..."}};
  // A missing key and an empty text look the same to the caller: both give "", which leaves the
  // resource text in place, as "Help" shows.
  const TextLookup lookup = [&texts](const char* key) {
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
  };
  const auto running = PrepareTrayMenu(lookup, true, true);
  EXPECT_EQ(Item(running, 32771)->text, "Run it");
  EXPECT_EQ(Item(running, 57670)->text, "Help");
  EXPECT_EQ(Item(running, 32796)->text, "Quit");
  EXPECT_EQ(Item(running, 32779)->text, "Load...");
  EXPECT_EQ(Item(running, 32776)->text, "Stop tasks");
  // The temporary menu lives until the end of this statement, long enough for the pointer Item
  // returns.
  EXPECT_EQ(Item(PrepareTrayMenu(lookup, false, true), 32776)->text, "Go");
}

TEST(TrayMenuModel, DropWindowItemIsCheckedWhileTheTileShows) {
  EXPECT_TRUE(Item(PrepareTrayMenu(nullptr, false, true), 32773)->checked);
  EXPECT_FALSE(Item(PrepareTrayMenu(nullptr, false, false), 32773)->checked);
  for (const TrayMenuItem& item : PrepareTrayMenu(nullptr, false, true)) {
    if (item.command != 32773) {
      EXPECT_FALSE(item.checked) << item.command;
    }
  }
}

}  // namespace
