// The options sheet with Taskdock's pages, driven as the user would: which pages it shows, what
// they show, and what OK and Cancel write.
#include "tests/shared_capture/book_tree/book_fixture.h"
#include "tests/support/files.h"
#include "tests/task_manager/dialogs/dialog_script.h"

#include "platform/windows/window_station.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_tree/book_tree.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/app/taskdock_messages.h"
#include "task_manager/clipboard_watcher/view_clipboard_page.h"
#include "task_manager/options/options_pages.h"
#include "task_manager/options/options_sheet.h"
#include "task_manager/options/tasks_page.h"
#include "task_manager/quick_save/quick_save_list.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <fstream>
#include <map>

namespace options_sheet_test {
namespace {

using book_tree_test::SampleBook;
using task_dialogs_test::DialogScript;
using task_dialogs_test::Find;
using task_dialogs_test::Press;
using task_dialogs_test::TextOf;
using task_dialogs_test::Type;
namespace fs = std::filesystem;

// The raw bytes, so that the comparison notices even a rewrite that leaves the values alone.
std::string Contents(const std::string& path) { return qbx::test_support::ReadFileBytes(path); }

// Maps "Section/Key" to the value, so the order of the entries in the file does not matter.
std::map<std::string, std::string> Keys(const std::string& path) {
  return qbx::test_support::IniKeys(path);
}

// Stands for the drop window: counts the reloads of the quick-save items it is asked for.
class ReloadCounter final : public MessageHandler {
 public:
  // Publishing gives the object a handle under which messages reach it. The destructor withdraws
  // it, so that no message can arrive for an object that is gone.
  ReloadCounter() : handle_(PublishWindow(this, "drop window", "DropWindowStandIn")) {}
  ~ReloadCounter() override { UnpublishWindow(handle_); }
  HWND Handle() const { return handle_; }
  LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (message == kMessageReloadQuickSave) ++reloads;
    return 0;
  }
  int reloads = 0;

 private:
  HWND handle_;
};

// Expects the sheet to have a tab widget; there is no check for null.
QTabWidget& Tabs(QDialog& sheet) { return *sheet.findChild<QTabWidget*>(); }

class OptionsSheetTest : public book_tree_test::BookTreeTest {
 protected:
  void SetUp() override {
    BookTreeTest::SetUp();
    fs::remove(SettingsFile());
    std::ofstream(ProfilesFile()) << "[Common]\nCount=2\n0=Work\n1=Default\n";
  }
  // Returns once the sheet is closed, with the button that closed it. The step that presses the
  // button must therefore be queued before this call.
  int Open() {
    return RunOptionsSheet(nullptr, drop.Handle(), TaskdockOptionsPages(SettingsFile()),
                           [](const char* key) { return BookClient::LoadText(key); });
  }
  DialogScript script;
  ReloadCounter drop;
};

// Pages are set up when first shown, and only pages that were shown write on OK. Here the sheet
// stays on the first page, so nothing of the other two may reach the file.
TEST_F(OptionsSheetTest, AnEmptySettingsFileShowsTheDefaultsAndOkWritesOnlyTheTasksPage) {
  script.Then("OptionsSheet", [](QDialog& sheet) {
    EXPECT_EQ(sheet.windowTitle(), "Options");
    QTabWidget& tabs = Tabs(sheet);
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(0), "Tasks");
    EXPECT_EQ(tabs.tabText(1), "Clipboard");
    EXPECT_EQ(tabs.tabText(2), "Quick save");
    EXPECT_EQ(tabs.currentIndex(), 0);
    const QList<QAbstractButton*> buttons = sheet.findChild<QDialogButtonBox*>()->buttons();
    ASSERT_EQ(buttons.size(), 2) << "OK and Cancel, no Apply";
    EXPECT_TRUE(Find<QCheckBox>(sheet, 1063)->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(sheet, 1005)->isChecked());
    EXPECT_EQ(TextOf(sheet, 1053), "Book information:");
    EXPECT_EQ(TextOf(sheet, 1061), "Profile name:") << "the string table's text";
    auto* tree = Find<BookTree>(sheet, 1039);
    // The prompt for a book (1063) is checked by default, and that disables the tree and the
    // button 1002.
    EXPECT_FALSE(tree->isEnabled());
    EXPECT_FALSE(Find<QWidget>(sheet, 1002)->isEnabled());
    EXPECT_EQ(tree->SelectedBookPath(), BookClient::DefaultBook());
    EXPECT_EQ(TextOf(sheet, 1060), "Default");
    EXPECT_EQ(TextOf(sheet, 1030), "") << "the clipboard page is not initialized before it is shown";
    Press(sheet, IDOK);
  });
  EXPECT_EQ(Open(), IDOK);
  // The whole map is compared, so one extra key written by a page that was not shown fails the
  // test.
  const std::map<std::string, std::string> expected = {
      {"Common/AutoSaveLoadTasks", "1"},
      {"Common/PromptSelectBook", "1"},
      {"Common/DefaultBookFileName", BookClient::DefaultBook()},
      {"Common/DefaultFolderID", "0"},
      {"Common/DefaultProfileName", "Default"},
  };
  EXPECT_EQ(Keys(SettingsFile()), expected);
  EXPECT_EQ(drop.reloads, 1) << "the hot keys are registered again all the same";
}

TEST_F(OptionsSheetTest, TheQuickSavePageShownAndChangedWritesItsListBeforeTheReload) {
  QuickSaveList list;
  for (const char* name : {"first", "second", "third"}) {
    QuickSaveItem item;
    item.Name = name;
    item.HotKey = 0x4051;  // Ctrl+Q
    item.FileName = "/books/a.book";
    list.Add(item);
  }
  ASSERT_TRUE(list.Save(SettingsFile()));
  script.Then("OptionsSheet", [](QDialog& sheet) {
    // The page has to be shown before its rows are looked up and changed.
    Tabs(sheet).setCurrentIndex(2);
    auto* rows = Find<QTreeWidget>(sheet, 1031);
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    rows->topLevelItem(1)->setSelected(true);
    Find<QPushButton>(sheet, 1013)->click();
    Press(sheet, IDOK);
  });
  EXPECT_EQ(Open(), IDOK);
  // Read back from the file, so that the check is on what OK saved and not on the three items
  // still held in memory.
  list.Load(SettingsFile());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(1).Name, "third");
  EXPECT_EQ(drop.reloads, 1);
}

// Changes controls on two pages, so that Cancel has something to discard on each.
TEST_F(OptionsSheetTest, CancelWritesNothingAndReloadsNothing) {
  WriteText(SettingsFile(), "Common", "DefaultProfileName", "Work");
  WriteInt(SettingsFile(), "ViewClipboard", "TextMinSize", 50);
  // Taken after the two writes above, so that the comparison covers the sheet alone.
  const std::string before = Contents(SettingsFile());
  script.Then("OptionsSheet", [](QDialog& sheet) {
    Find<QCheckBox>(sheet, 1005)->click();
    Find<QComboBox>(sheet, 1060)->setEditText("Changed");
    Tabs(sheet).setCurrentIndex(1);
    Find<QCheckBox>(sheet, 1028)->click();
    Type(sheet, 1030, "7");
    Press(sheet, IDCANCEL);
  });
  EXPECT_EQ(Open(), IDCANCEL);
  EXPECT_EQ(Contents(SettingsFile()), before);
  EXPECT_EQ(drop.reloads, 0);
}

TEST_F(OptionsSheetTest, UncheckingThePromptEnablesTheTreeAndTheChosenFolderAndTypedProfileAreKept) {
  const SampleBook book = SampleBook::Make((folder / "Target.book").string());
  // Set before the sheet opens, because the tree takes its first selection from it.
  BookClient::SetDefaultTarget(book.path, book.mid);
  script.Then("OptionsSheet", [&book](QDialog& sheet) {
    auto* tree = Find<BookTree>(sheet, 1039);
    EXPECT_EQ(tree->SelectedFolderID(), book.mid);
    Find<QCheckBox>(sheet, 1063)->click();
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_TRUE(Find<QWidget>(sheet, 1002)->isEnabled());
    EXPECT_TRUE(tree->SelectItem(tree->FindByID(tree->topLevelItem(0), book.zetaBeta)));
    // Checked and unchecked once more after the choice: the folder saved below must still be
    // zetaBeta, so disabling the tree may not reset the selection. Three clicks in all leave the
    // prompt off, which is saved as 0.
    Find<QCheckBox>(sheet, 1063)->click();
    EXPECT_FALSE(tree->isEnabled()) << "checked again";
    Find<QCheckBox>(sheet, 1063)->click();
    // The profile file lists only Work and Default; a typed name is saved without having to be
    // among them.
    Find<QComboBox>(sheet, 1060)->setEditText("Not in the list");
    Press(sheet, IDOK);
  });
  EXPECT_EQ(Open(), IDOK);
  EXPECT_EQ(ReadText(SettingsFile(), "Common", "DefaultBookFileName"), book.path);
  EXPECT_EQ(ReadInt(SettingsFile(), "Common", "DefaultFolderID"), book.zetaBeta);
  EXPECT_EQ(ReadText(SettingsFile(), "Common", "PromptSelectBook"), "0");
  EXPECT_EQ(ReadText(SettingsFile(), "Common", "DefaultProfileName"), "Not in the list");
}

TEST_F(OptionsSheetTest, TheClipboardPageShowsItsValuesWhenFirstShownAndWritesThemOnOk) {
  // A value other than 0 or 1, to show that it is read as checked and written back as plain 1.
  WriteText(SettingsFile(), "ViewClipboard", "CollectText", "5");
  WriteInt(SettingsFile(), "ViewClipboard", "TextMinSize", -1);
  script.Then("OptionsSheet", [](QDialog& sheet) {
    Tabs(sheet).setCurrentIndex(1);
    EXPECT_TRUE(Find<QCheckBox>(sheet, 1028)->isChecked()) << "any value but 0 is on";
    // The file has no entry for this box, and a missing one counts as off.
    EXPECT_FALSE(Find<QCheckBox>(sheet, 1029)->isChecked());
    EXPECT_EQ(TextOf(sheet, 1030), "-1");
    EXPECT_EQ(TextOf(sheet, 1052), "Minimum size of text:");
    EXPECT_EQ(TextOf(sheet, 1029), "&Collect links");
    Find<QCheckBox>(sheet, 1029)->click();
    Type(sheet, 1030, "300");
    Press(sheet, IDOK);
  });
  EXPECT_EQ(Open(), IDOK);
  // A key that is absent makes at() throw, which fails the test as well.
  const auto keys = Keys(SettingsFile());
  EXPECT_EQ(keys.at("ViewClipboard/CollectText"), "1");
  EXPECT_EQ(keys.at("ViewClipboard/CollectLinks"), "1");
  EXPECT_EQ(keys.at("ViewClipboard/TextMinSize"), "300");
  EXPECT_EQ(keys.count("Common/AutoSaveLoadTasks"), 1u) << "the tasks page was shown too";
}

TEST_F(OptionsSheetTest, ASizeThatIsNoIntegerIsRefusedWithAMessageAndNothingIsWritten) {
  WriteInt(SettingsFile(), "ViewClipboard", "TextMinSize", 80);
  const std::string before = Contents(SettingsFile());
  script.Then("OptionsSheet", [this, &before](QDialog& sheet) {
    Tabs(sheet).setCurrentIndex(1);
    // Nothing at all, letters, trailing letters, inner blanks, a number too large for an int and
    // hexadecimal: each must be refused both by OK and by a change of page.
    for (const char* bad : {"", "abc", "12x", "1 2", "- 3", "99999999999", "0x10"}) {
      // Every round collects its own messages. They are compared before the change of page is
      // tried, as that attempt may add another.
      boxes.clear();
      Type(sheet, 1030, bad);
      Press(sheet, IDOK);
      EXPECT_TRUE(sheet.isVisible()) << "OK refused for '" << bad << "'";
      EXPECT_EQ(boxes, std::vector<std::string>{"Please enter an integer."}) << bad;
      Tabs(sheet).setCurrentIndex(0);
      EXPECT_EQ(Tabs(sheet).currentIndex(), 1) << "the page is not left with '" << bad << "'";
      EXPECT_EQ(Contents(SettingsFile()), before);
    }
    // Blanks around the number are allowed and are not saved. This valid value is what finally
    // lets OK close the sheet.
    Type(sheet, 1030, " -42 ");
    Press(sheet, IDOK);
  });
  EXPECT_EQ(Open(), IDOK);
  EXPECT_EQ(ReadText(SettingsFile(), "ViewClipboard", "TextMinSize"), "-42");
}

// Checks the parser without a dialog, above all at the limits of int: 2147483647 is taken and
// 2147483648 is not. The lowest value is written as a subtraction because 2147483648 is itself no
// int literal.
TEST(ParseIntegerField, TakesWhatAnIntegerEditTakes) {
  struct Case {
    const char* text;
    std::optional<int> expected;
  } cases[] = {
      {"200", 200},          {"  7\t", 7},   {"-1", -1},         {"+5", 5},
      {"2147483647", 2147483647},            {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},          {"", std::nullopt}, {" ", std::nullopt},
      {"-", std::nullopt},   {"1e3", std::nullopt},              {"3.0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIntegerField(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace options_sheet_test
