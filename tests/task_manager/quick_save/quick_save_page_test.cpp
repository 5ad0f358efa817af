// The "Quick save" page and its "Edit quick save" dialog, offscreen, driven by control numbers.
#include "tests/shared_capture/book_tree/book_fixture.h"
#include "tests/task_manager/dialogs/dialog_script.h"

#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_tree/book_tree.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/quick_save/hot_key_edit.h"
#include "task_manager/quick_save/hot_key_word.h"
#include "task_manager/quick_save/quick_save_list.h"
#include "task_manager/quick_save/quick_save_page.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <fstream>

namespace task_dialogs_test {
namespace {

using book_tree_test::SampleBook;
namespace fs = std::filesystem;

constexpr int kCtrlQ = 0x51 | kHotKeyCtrl;

// The tests write a list to the settings file, build the page on it and drive the controls by
// number. Changes live in the page's rows until OnOK writes them, so results on disk are checked
// only after that call.
class QuickSavePageTest : public book_tree_test::BookTreeTest {
 protected:
  // The base class set-up runs first because the paths below are built from its folder.
  void SetUp() override {
    BookTreeTest::SetUp();
    settings = (folder / "QuillboxExpress.ini").string();
    book = SampleBook::Make((folder / "Quick.book").string());
    // The default target is what the Add dialog preselects. It is a different folder from the one
    // Item uses, so the tests can tell a preselection from a value taken from a row.
    BookClient::SetDefaultTarget(book.path, book.mid);
    std::ofstream(ProfilesFile()) << "[Common]\nCount=2\n0=Work\n1=Default\n";
  }
  // A failed assertion in this helper ends only the helper; the calling test records the failure
  // and goes on.
  void WriteList(const std::vector<QuickSaveItem>& items) {
    QuickSaveList list;
    for (const QuickSaveItem& item : items) list.Add(item);
    ASSERT_TRUE(list.Save(settings));
  }
  QuickSaveItem Item(const std::string& name, int hotKey, int saveItem = 0) const {
    QuickSaveItem item;
    item.Name = name;
    item.HotKey = hotKey;
    item.SaveItem = saveItem;
    item.FileName = book.path;
    item.FolderID = book.zeta;
    item.ProfileName = "Work";
    return item;
  }
  // A fresh list is loaded on each call, so the result shows what the file holds and not what the
  // page has in memory.
  QuickSaveList Saved() const {
    QuickSaveList list;
    list.Load(settings);
    return list;
  }
  QTreeWidget* List(CConfigQuickSaveDlg& page) { return page.ControlAs<QTreeWidget>(1031); }
  // Clicking a disabled button does nothing, so a row has to be selected before 1013 (delete) or
  // 1012 (edit) is clicked. Button 1014 adds an item and needs no selection.
  void Click(CConfigQuickSaveDlg& page, int number) { page.ControlAs<QPushButton>(number)->click(); }

  std::string settings;
  SampleBook book;
  // The steps for a dialog are queued with Then before the click that opens it, because the click
  // returns only after the dialog has closed.
  DialogScript script;
};

TEST_F(QuickSavePageTest, ShowsOneRowPerItemWithItsTextsAndLocalizedHeaders) {
  WriteList({Item("Work", 0x53 | kHotKeyCtrl | kHotKeyShift), Item("Sel", 0x7B | kHotKeyAlt, 1),
             Item("None", 0, 2)});
  CConfigQuickSaveDlg page(settings, nullptr);
  EXPECT_STREQ(page.CaptionKey(), "strConfigQuickSave");
  page.OnInitPage();
  QTreeWidget* list = List(page);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  const QStringList headers = {"Name", "Hot key", "Save items", "Book file", "Folder ID", "Profile name:"};
  for (int column = 0; column < 6; ++column) EXPECT_EQ(list->headerItem()->text(column), headers[column]);
  EXPECT_EQ(list->columnWidth(0), 120);
  EXPECT_EQ(list->columnWidth(3), 200);
  const QTreeWidgetItem* row = list->topLevelItem(0);
  EXPECT_EQ(row->text(0), "Work");
  EXPECT_EQ(row->text(1), "Ctrl + Shift + S");
  EXPECT_EQ(row->text(2), "Save all");
  EXPECT_EQ(row->text(3), QString::fromStdString(book.path));
  EXPECT_EQ(row->text(4), QString::number(book.zeta));
  EXPECT_EQ(row->text(5), "Work");
  EXPECT_FALSE(row->icon(0).isNull());
  EXPECT_EQ(list->topLevelItem(1)->text(1), "Alt + F12");
  EXPECT_EQ(list->topLevelItem(2)->text(2), "Save selection") << "any value but 0";
  EXPECT_EQ(page.ControlAs<QPushButton>(1014)->text(), "&Add...");

  // Delete and Edit... follow the selection.
  EXPECT_FALSE(page.Control(1013)->isEnabled());
  EXPECT_FALSE(page.Control(1012)->isEnabled());
  list->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(page.Control(1013)->isEnabled());
  EXPECT_TRUE(page.Control(1012)->isEnabled());
  // This adds the third row to the selection and leaves the first selected. With two rows chosen
  // deleting stays possible, but editing needs exactly one.
  list->topLevelItem(2)->setSelected(true);
  EXPECT_TRUE(page.Control(1013)->isEnabled());
  EXPECT_FALSE(page.Control(1012)->isEnabled());
}

TEST_F(QuickSavePageTest, DeletingTheMiddleOfThreeRenumbersTheSectionsOnOk) {
  WriteList({Item("one", kCtrlQ), Item("two", 0x41 | kHotKeyCtrl), Item("three", 0x42 | kHotKeyAlt, 1)});
  CConfigQuickSaveDlg page(settings, nullptr);
  page.OnInitPage();
  List(page)->topLevelItem(1)->setSelected(true);
  Click(page, 1013);
  ASSERT_EQ(List(page)->topLevelItemCount(), 2);
  // The click above removed only the row. This call writes the two remaining items as sections 0
  // and 1 and sets Count to 2.
  page.OnOK();
  const QuickSaveList saved = Saved();
  ASSERT_EQ(saved.Count(), 2);
  EXPECT_EQ(saved.Get(1).Name, "three");
  // All fields have to move down together with the name; a section that mixed the second and third
  // items would show in these values.
  EXPECT_EQ(saved.Get(1).HotKey, 0x42 | kHotKeyAlt);
  EXPECT_EQ(saved.Get(1).SaveItem, 1);
  EXPECT_EQ(saved.Get(1).FolderID, book.zeta);
  // The section is read directly because loading the list stops at Count and would not reach it.
  EXPECT_EQ(ReadText(settings, "QuickSave2", "Name"), "three") << "the stale section stays";
}

// The page gets the word back from the text in the row: "Ctrl + Q" gives the same number again,
// while "F1" gives 0 and so leaves the item without a hot key. A key without a name shows only its
// modifiers, so its number cannot come from the text.
TEST_F(QuickSavePageTest, AHotKeySurvivesThePageAsItsTextCarriesItExceptKeysWithoutAName) {
  WriteList({Item("F1 alone", 0x70), Item("Ctrl+Left", 0x25 | kHotKeyCtrl), Item("Ctrl+Q", kCtrlQ)});
  CConfigQuickSaveDlg page(settings, nullptr);
  page.OnInitPage();
  EXPECT_EQ(List(page)->topLevelItem(1)->text(1), "Ctrl + ");
  page.OnOK();
  const QuickSaveList saved = Saved();
  EXPECT_EQ(saved.Get(0).HotKey, 0) << "F1 without a modifier has no space in its text";
  EXPECT_EQ(saved.Get(1).HotKey, 0x25 | kHotKeyCtrl) << "kept beside its text";
  EXPECT_EQ(saved.Get(2).HotKey, kCtrlQ);
}

TEST_F(QuickSavePageTest, AddOpensTheDialogWithItsDefaultsAndAppendsItsValues) {
  WriteList({Item("one", kCtrlQ)});
  CConfigQuickSaveDlg page(settings, nullptr);
  page.OnInitPage();
  script.Then("Dialog1018", [this](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Quick save");
    // The proposed number is the row count plus one, here 1 + 1.
    EXPECT_EQ(TextOf(d, 1035), "Quick save #2");
    EXPECT_EQ(TextOf(d, 1037), "Save all");
    EXPECT_EQ(TextOf(d, 1048), "&Name:");
    EXPECT_EQ(Find<HotKeyEdit>(d, 1036)->KeyCode(), 0u);
    EXPECT_FALSE(Find<QWidget>(d, 1002)->isEnabled()) << "no main application";
    auto* tree = Find<BookTree>(d, 1039);
    EXPECT_EQ(tree->SelectedBookPath(), book.path) << "the default target";
    EXPECT_EQ(tree->SelectedFolderID(), book.mid);
    // The hot-key control takes the last combination pressed, one only.
    auto* hotKey = Find<HotKeyEdit>(d, 1036);
    // The events are sent straight to the control and handled before sendEvent returns, so the
    // dialog needs no keyboard focus. The second combination replaces Ctrl+Shift+S entirely,
    // modifiers included.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(hotKey, &first);
    QKeyEvent second(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
    QCoreApplication::sendEvent(hotKey, &second);
    EXPECT_EQ(hotKey->text(), "Alt + Left");
    Find<QComboBox>(d, 1037)->setCurrentIndex(1);
    Type(d, 1035, "");
    // The folder is changed from the preselected one, so the saved number shows that the choice in
    // the tree was used.
    tree->SelectItem(tree->FindByID(tree->topLevelItem(0), book.zetaBeta));
    Press(d, 1);
  });
  Click(page, 1014);
  ASSERT_EQ(List(page)->topLevelItemCount(), 2);
  page.OnOK();
  // The item is held by value because the list returned by Saved is gone at the end of this
  // statement. Index 1 shows that the new item was appended after "one".
  const QuickSaveItem added = Saved().Get(1);
  EXPECT_EQ(added.Name, "") << "nothing is validated";
  EXPECT_EQ(added.HotKey, 0x25 | kHotKeyAlt);
  EXPECT_EQ(added.SaveItem, 1);
  EXPECT_EQ(added.FileName, book.path);
  EXPECT_EQ(added.FolderID, book.zetaBeta);
}

TEST_F(QuickSavePageTest, EditFillsTheDialogFromTheRowAndReplacesItOnlyOnOk) {
  WriteList({Item("one", kCtrlQ, 1)});
  CConfigQuickSaveDlg page(settings, nullptr);
  page.OnInitPage();
  List(page)->topLevelItem(0)->setSelected(true);
  // Control 2 cancels and control 1 confirms. The first round cancels, so the second must find the
  // row's old values in the dialog.
  script.Then("Dialog1018", [](QDialog& d) { Press(d, 2); });
  Click(page, 1012);
  EXPECT_EQ(List(page)->topLevelItem(0)->text(0), "one");
  script.Then("Dialog1018", [this](QDialog& d) {
    EXPECT_EQ(TextOf(d, 1035), "one");
    EXPECT_EQ(Find<HotKeyEdit>(d, 1036)->text(), "Ctrl + Q");
    EXPECT_EQ(TextOf(d, 1037), "Save selection");
    EXPECT_EQ(TextOf(d, 1060), "Work");
    // The folder comes from the row, not from the default target, which points at another folder
    // of the same book.
    EXPECT_EQ(Find<BookTree>(d, 1039)->SelectedFolderID(), book.zeta);
    Type(d, 1035, "renamed");
    // The control takes the key and its modifiers separately, with flags of its own, while the
    // list stores both in one word. The row text checked below shows that the conversion keeps
    // both modifiers.
    Find<HotKeyEdit>(d, 1036)->SetHotKey(0x7B, HOTKEYF_ALT | HOTKEYF_CONTROL);
    Press(d, 1);
  });
  Click(page, 1012);
  EXPECT_EQ(List(page)->topLevelItem(0)->text(0), "renamed");
  EXPECT_EQ(List(page)->topLevelItem(0)->text(1), "Ctrl + Alt + F12");
  // Cancel of the sheet: the page writes nothing.
  EXPECT_EQ(Saved().Get(0).Name, "one");
}

}  // namespace
}  // namespace task_dialogs_test
