// The quick-save list: its storage in the settings file, input it must survive, and the
// registration of its hot keys (on the headless desktop of a process without a display).
#include "task_manager/quick_save/quick_save_list.h"

#include "platform/input/hot_key_press.h"
#include "platform/input/hot_keys.h"
#include "task_manager/quick_save/hot_key_word.h"
#include "task_manager/quick_save/quick_save_hot_keys.h"
#include "tests/platform/input/input_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The low bits of the word hold the virtual-key code, here 0x51 for the letter Q, and the modifier
// flags are set above it, so one integer carries the whole combination.
constexpr int kCtrlQ = 0x51 | kHotKeyCtrl;

// Each test gets a temporary directory of its own, so the settings file does not exist until the
// test calls Write or saves a list to it.
class QuickSaveListTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running. An invalid temporary directory would
  // give an empty path instead of a private file.
  void SetUp() override {
    InputTestApplication();
    ASSERT_TRUE(dir_.isValid());
    settings_ = dir_.filePath("QuillboxExpress.ini").toStdString();
  }
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the next call reads it.
  void Write(const std::string& text) const {
    std::ofstream(settings_, std::ios::binary | std::ios::trunc) << text;
  }
  // Binary mode keeps line ends as stored, which the exact comparison of the saved text relies on.
  // A file that cannot be opened gives an empty string.
  std::string Read() const {
    std::ifstream in(settings_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The defaults describe an active item once a hot key is given. Folder 7 and profile "Default"
  // are there to be recognised after a round trip through the file.
  static QuickSaveItem Item(const std::string& name, int hotKey, int saveItem = 0,
                            const std::string& book = "/books/a.book", int folder = 7) {
    QuickSaveItem item;
    item.Name = name;
    item.HotKey = hotKey;
    item.SaveItem = saveItem;
    item.FileName = book;
    item.ProfileName = "Default";
    item.FolderID = folder;
    return item;
  }

  QTemporaryDir dir_;
  std::string settings_;
};

TEST_F(QuickSaveListTest, SavesCountAndOneSectionPerItemInTheKeyOrder) {
  QuickSaveList list;
  // The saved HotKey is one decimal number: 0x53 with 0x4000 and 0x2000 set is 0x6053, written as
  // 24659. The folder number -3 checks that the sign survives.
  list.Add(Item("Work", 0x53 | kHotKeyCtrl | kHotKeyShift, 1, "/books/w.book", -3));
  ASSERT_TRUE(list.Save(settings_));
  EXPECT_EQ(Read(),
            "[QuickSave]\nCount=1\n"
            "[QuickSave0]\nName=Work\nHotKey=" + std::to_string(0x53 | 0x4000 | 0x2000) +
                "\nSaveItem=1\nFileName=/books/w.book\nFolderID=-3\nProfileName=Default\n");
}

TEST_F(QuickSaveListTest, LoadReadsBackWhatWasSavedAndStopsAtCount) {
  QuickSaveList list;
  list.Add(Item("one", kCtrlQ));
  list.Add(Item("two", 0x7B | kHotKeyAlt, 1, "/b/two.book", 12));
  list.Add(Item("three", 0));
  ASSERT_TRUE(list.Save(settings_));

  // The middle item deleted: the former third is written as the second, Count is 2, and the
  // stale third section stays in the file but is never read.
  QuickSaveList shorter;
  shorter.Add(list.Get(0));
  shorter.Add(list.Get(2));
  ASSERT_TRUE(shorter.Save(settings_));
  // The stale section has to be present here, or the count of 2 below would not show that loading
  // stops at Count.
  EXPECT_NE(Read().find("[QuickSave2]"), std::string::npos);

  QuickSaveList loaded;
  // Loading replaces the contents of the list. If it appended, this item would make the count 3
  // and push "one" to index 1.
  loaded.Add(Item("left over", kCtrlQ));
  loaded.Load(settings_);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Get(0).Name, "one");
  EXPECT_EQ(loaded.Get(0).HotKey, kCtrlQ);
  EXPECT_EQ(loaded.Get(0).FolderID, 7);
  EXPECT_EQ(loaded.Get(0).ProfileName, "Default");
  EXPECT_EQ(loaded.Get(1).Name, "three");
  EXPECT_EQ(loaded.Get(1).HotKey, 0);
  EXPECT_EQ(loaded.Get(5).Name, "");  // outside the list: an empty item
}

// Count promises four items but only three sections are written, so the last index covers a
// section that is absent.
TEST_F(QuickSaveListTest, BadInputGivesItemsWithEmptyOrZeroFieldsAndLosesNothingElse) {
  const std::string longName(1500, 'n');
  Write("[Common]\nRunning=0\n"
        "[QuickSave]\nCount=4\n"
        "[QuickSave0]\nName=garbage word\nHotKey=garbage\nFileName=/b.book\n"
        "[QuickSave1]\nName=beyond the table\nHotKey=" + std::to_string(0x1FFF | kHotKeyCtrl) +
        "\nFileName=/b.book\n"
        "[QuickSave2]\nName=" + longName + "\nHotKey=" + std::to_string(kCtrlQ) +
        "\nSaveItem=1\nFileName=/b.book\nFolderID=99999\n");
  QuickSaveList list;
  list.Load(settings_);
  ASSERT_EQ(list.Count(), 4);
  // Text that is no number reads as 0, which means no hot key, so the item is inactive although it
  // names a book.
  EXPECT_EQ(list.Get(0).HotKey, 0);
  EXPECT_FALSE(IsActive(list.Get(0)));
  // Loading does not range-check the word. The number comes back unchanged and the item keeps its
  // place in the list.
  EXPECT_EQ(list.Get(1).HotKey, 0x1FFF | kHotKeyCtrl);
  EXPECT_EQ(list.Get(2).Name, std::string(1023, 'n'));  // read through a 1024-byte buffer
  // The cut name costs only its own tail; the fields after it in the section are still read in
  // full.
  EXPECT_EQ(list.Get(2).FolderID, 99999);
  EXPECT_EQ(list.Get(3).Name, "");  // no section at all
  EXPECT_FALSE(IsActive(list.Get(3)));
  // Saving the list again keeps the rest of the file.
  ASSERT_TRUE(list.Save(settings_));
  EXPECT_NE(Read().find("[Common]\nRunning=0\n"), std::string::npos);
}

TEST_F(QuickSaveListTest, MissingFileGivesAnEmptyList) {
  QuickSaveList list;
  list.Add(Item("old", kCtrlQ));
  list.Load(settings_ + ".missing");
  EXPECT_EQ(list.Count(), 0);
}

// An item is active when its hot key is not 0, its SaveItem is 0 or 1 and its book path is not
// empty. Each inactive case breaks just one of these conditions, and the name plays no part.
TEST_F(QuickSaveListTest, TheActiveTest) {
  struct Case {
    const char* name;
    QuickSaveItem item;
    bool active;
  };
  const Case cases[] = {
      {"Whole", Item("a", kCtrlQ, 0), true},
      {"Selection", Item("a", kCtrlQ, 1), true},
      {"NoHotKey", Item("a", 0, 0), false},
      {"SaveItemTwo", Item("a", kCtrlQ, 2), false},
      {"SaveItemNegative", Item("a", kCtrlQ, -1), false},
      {"NoBook", Item("a", kCtrlQ, 0, ""), false},
      {"EmptyNameIsFine", Item("", kCtrlQ, 0), true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsActive(c.item), c.active) << c.name;
}

TEST_F(QuickSaveListTest, SecondItemWithTheSameKeysIsNamedInTheFailureTextAndInactiveOnesNot) {
  RecordingWindow window("QuickSaveOwner");
  QuickSaveList list;
  // The order matters because ids come from positions. Indexes 0, 2 and 5 are active, and index 2
  // repeats the keys of index 0, so ids 1 and 6 are held and id 3 is refused.
  list.Add(Item("First", kCtrlQ));
  list.Add(Item("No book", 0x41 | kHotKeyCtrl, 0, ""));
  list.Add(Item("Second", kCtrlQ));
  list.Add(Item("Save item 2", 0x42 | kHotKeyCtrl, 2));
  list.Add(Item("No hot key", 0));
  list.Add(Item("Third", 0x7B | kHotKeyAlt));
  std::string failures;
  list.RegisterHotKeys(window.Handle(), failures);
  EXPECT_EQ(failures, "Cannot install these quick save items:\n\nSecond (Ctrl + Q)\n");
  EXPECT_EQ(list.Count(), 6);  // the refused item stays

  // Ids are index + 1: Ctrl+Q belongs to id 1, Alt+F12 to id 6.
  ASSERT_TRUE(qbx::input::PressHeadlessHotKey(MOD_CONTROL, 'Q'));
  ASSERT_TRUE(qbx::input::PressHeadlessHotKey(MOD_ALT, 0x7B));
  // The presses arrive as messages, so the event loop has to run until both are in before their
  // ids are compared.
  ASSERT_TRUE(RunEventsUntil([&] { return window.CountOf(WM_HOTKEY) == 2; }));
  EXPECT_EQ(window.received[0].wParam, 1u);
  EXPECT_EQ(window.received[1].wParam, 6u);
  // Inactive items hold no combination: Ctrl+A is free for anyone.
  EXPECT_TRUE(RegisterHotKey(window.Handle(), 100, MOD_CONTROL, 'A'));
  // Id 100 is given back here because the same window uses it again below for Ctrl+Q.
  EXPECT_TRUE(UnregisterHotKey(window.Handle(), 100));

  // Unregistering the failed id 3 does not free id 1's Ctrl+Q, which the list then releases.
  list.UnregisterHotKeys(window.Handle());
  EXPECT_TRUE(RegisterHotKey(window.Handle(), 100, MOD_CONTROL, 'Q'));
  EXPECT_TRUE(RegisterHotKey(window.Handle(), 101, MOD_ALT, 0x7B));
  UnregisterHotKey(window.Handle(), 100);
  UnregisterHotKey(window.Handle(), 101);
}

TEST_F(QuickSaveListTest, NoItemsNoFailureText) {
  RecordingWindow window("QuickSaveOwner");
  QuickSaveList list;
  list.Load(settings_);
  std::string failures;
  list.RegisterHotKeys(window.Handle(), failures);
  // Without a refused item the text stays empty; not even the heading is written.
  EXPECT_EQ(failures, "");
}

TEST_F(QuickSaveListTest, HundredsOfItemsKeepTheirOrderAndIds) {
  RecordingWindow window("QuickSaveOwner");
  QuickSaveList list;
  // 300 items cycling through 26 letters with Ctrl: the first 26 are held, the rest refused.
  for (int i = 0; i < 300; ++i) list.Add(Item("item " + std::to_string(i), (0x41 + i % 26) | kHotKeyCtrl));
  // The list goes through the file first, so the ids checked below depend on sections being read
  // in numeric order, up to section 299.
  ASSERT_TRUE(list.Save(settings_));
  QuickSaveList loaded;
  loaded.Load(settings_);
  ASSERT_EQ(loaded.Count(), 300);
  EXPECT_EQ(loaded.Get(299).Name, "item 299");
  std::string failures;
  loaded.RegisterHotKeys(window.Handle(), failures);
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the heading.
  EXPECT_EQ(failures.rfind(kQuickSaveFailureHeading, 0), 0u);
  EXPECT_NE(failures.find("item 26 (Ctrl + A)\n"), std::string::npos);
  // 299 % 26 is 13, and 0x41 + 13 is 0x4E, the letter N.
  EXPECT_NE(failures.find("item 299 (Ctrl + N)\n"), std::string::npos);
  // The opening bracket is part of the search because "item 25" alone would also match the refused
  // items 250 to 259.
  EXPECT_EQ(failures.find("item 25 ("), std::string::npos);
  // Ctrl+Z belongs to index 25, the last item that got its keys, so its id is 26.
  ASSERT_TRUE(qbx::input::PressHeadlessHotKey(MOD_CONTROL, 'Z'));
  ASSERT_TRUE(RunEventsUntil([&] { return window.CountOf(WM_HOTKEY) == 1; }));
  EXPECT_EQ(window.received[0].wParam, 26u);
  loaded.UnregisterHotKeys(window.Handle());
}

}  // namespace

namespace {

// The limit counts item lines and leaves the heading out: five items with a limit of 2 show two
// and "(and 3 more)". A text without the heading comes back whole, even when it has more lines
// than the limit.
TEST(FailureTextForBox, ShowsEveryLineUpToTheLimitThenHowManyMore) {
  const std::string heading = kQuickSaveFailureHeading;
  struct Case {
    const char* name;
    std::string text;
    int maxLines;
    std::string shown;
  };
  const Case cases[] = {
      {"Empty", "", 2, ""},
      {"OneLine", heading + "a (Ctrl + Q)\n", 2, heading + "a (Ctrl + Q)\n"},
      {"AtTheLimit", heading + "a\nb\n", 2, heading + "a\nb\n"},
      {"BeyondTheLimit", heading + "a\nb\nc\nd\ne\n", 2, heading + "a\nb\n(and 3 more)\n"},
      {"NotAFailureText", "other\ntext\nlines\n", 1, "other\ntext\nlines\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureTextForBox(c.text, c.maxLines), c.shown) << c.name;
}

}  // namespace
