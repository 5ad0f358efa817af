/*
 * Runs the task dialogs through TaskDialogCommands and checks what they leave in the task list. A
 * test first queues steps with script.Then, each under the name of the dialog it is for, and then
 * calls commands.Run with a command number: 32775 opens Dialog1014, 32772 Dialog1015 and 32790
 * Dialog1013. The step works on the open dialog by control number, where button 1 is OK and 2 is
 * Cancel. Once Run has returned, the test examines the fixture's task list and boxes, the texts of
 * the message boxes shown meanwhile.
 */
#include "tests/shared_capture/book_tree/book_fixture.h"
#include "tests/task_manager/dialogs/dialog_script.h"

#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_tree/book_tree.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/dialogs/task_dialog_commands.h"
#include "task_manager/task_list/task_list.h"

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <fstream>

namespace task_dialogs_test {
namespace {

using book_tree_test::SampleBook;
namespace fs = std::filesystem;

// Keeps the order of the list, so one comparison covers the number, the order and the addresses of
// the tasks.
std::vector<std::string> Urls(const TaskList& tasks) {
  std::vector<std::string> urls;
  for (int i = 0; i < tasks.Count(); ++i) {
    TaskRecord task;
    tasks.GetAt(i, task);
    urls.push_back(task.URL);
  }
  return urls;
}

// Whatever GetAt returns is ignored here, so check the count or the addresses before relying on
// the record.
TaskRecord At(const TaskList& tasks, int index) {
  TaskRecord task;
  tasks.GetAt(index, task);
  return task;
}

class TaskDialogsTest : public book_tree_test::BookTreeTest {
 protected:
  // The settings file is removed before anything is written to it; the other way round the default
  // profile would be lost. The target and the profile set here are the values the dialogs are
  // expected to start with.
  void SetUp() override {
    BookTreeTest::SetUp();
    fs::remove(SettingsFile());
    book = SampleBook::Make((folder / "Tasks.book").string());
    BookClient::SetDefaultTarget(book.path, book.mid);
    WriteText(SettingsFile(), "Common", "DefaultProfileName", "Work");
    // The names are deliberately out of alphabetical order, so that a test can tell a sorted list
    // from one in file order.
    std::ofstream(ProfilesFile()) << "[Common]\nCount=3\n0=Work\n1=Default\n2=Archive\n";
  }
  // A task list of its own: no windows to notify.
  TaskList tasks{SettingsFile(), [](HWND, UINT, WPARAM, LPARAM) { return TRUE; }};
  // Takes the list declared above; members are constructed in order of declaration, so tasks has
  // to stay in front.
  TaskDialogCommands commands{tasks, nullptr};
  DialogScript script;
  SampleBook book;
};

TEST_F(TaskDialogsTest, AddATaskShowsTheDefaultsAndAppendsWhatWasTyped) {
  // The step runs inside commands.Run below, while the dialog is open.
  script.Then("Dialog1014", [this](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Task");
    EXPECT_EQ(TextOf(d, 1045), "URL");
    EXPECT_EQ(TextOf(d, 1061), "Profile name:");
    EXPECT_EQ(TextOf(d, 1060), "Work");
    EXPECT_EQ(TextOf(d, 1006), "");
    auto* combo = Find<QComboBox>(d, 1060);
    // A failed ASSERT leaves only this step, not the test, and then OK is not pressed.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Archive") << "the list is sorted";
    EXPECT_FALSE(Find<QWidget>(d, 1002)->isEnabled()) << "no main application";
    auto* tree = Find<BookTree>(d, 1039);
    EXPECT_EQ(tree->SelectedBookPath(), book.path);
    EXPECT_EQ(tree->SelectedFolderID(), book.mid);
    EXPECT_EQ(tree->FindByID(tree->topLevelItem(0), book.topArticle), nullptr) << "folders only";
    Type(d, 1006, "https://example.org/page");
    Type(d, 1007, "A page");
    Type(d, 1015, "https://example.org/");
    // Moves away from the preset folder, so that the ParentID checked below can only come from
    // this choice.
    tree->SelectItem(tree->FindByID(tree->topLevelItem(0), book.zetaBeta));
    Press(d, 1);
  });
  commands.Run(32775);
  ASSERT_EQ(tasks.Count(), 1);
  const TaskRecord task = At(tasks, 0);
  EXPECT_EQ(task.URL, "https://example.org/page");
  EXPECT_EQ(task.Title, "A page");
  EXPECT_EQ(task.SourceURL, "https://example.org/");
  EXPECT_EQ(task.ProfileName, "Work");
  EXPECT_EQ(task.BookFileName, book.path);
  EXPECT_EQ(task.ParentID, book.zetaBeta);

  // Cancel adds nothing; so does a dialog left open. An empty address is taken as it is.
  script.Then("Dialog1014", [](QDialog& d) { Press(d, 2); });
  commands.Run(32775);
  // No step is queued for this run; it is the dialog left open.
  commands.Run(32775);
  script.Then("Dialog1014", [](QDialog& d) { Press(d, 1); });
  commands.Run(32775);
  // One task from the first run and one from the last; the two runs between them added none.
  ASSERT_EQ(tasks.Count(), 2);
  EXPECT_EQ(At(tasks, 1).URL, "");
  // The new dialog starts at the default folder again, not at the one chosen in the first run.
  EXPECT_EQ(At(tasks, 1).ParentID, book.mid);
  EXPECT_TRUE(boxes.empty());
}

// The cases of the batch table, through the dialog itself.
TEST_F(TaskDialogsTest, BatchTasksProduceTheAddressesOfTheirRange) {
  struct Case {
    const char* name;
    const char* pattern;
    bool letters;
    const char* first;
    const char* last;
    const char* digits;  // nullptr: as the dialog starts
    std::vector<std::string> tasks;
    const char* preview;  // nullptr: unchanged by the range typed
    bool staysOpen;
    bool message;
  };
  // No tasks can come about in three ways: the dialog closes and adds nothing (a reversed range,
  // or a digit where a letter belongs), it stays open without a word (two letters), or it stays
  // open with a message (no marker). The preview joins the first and last address whatever lies
  // between, so 9 to 3 still shows x/9 and x/3. Digits is a minimum width: 3 turns 1 into 001,
  // while 0 and 1 add no zeros.
  const Case cases[] = {
      {"three digits", "x/file(*).htm", false, "1", "3", "3",
       {"x/file001.htm", "x/file002.htm", "x/file003.htm"},
       "x/file001.htm\n...\nx/file003.htm", false, false},
      {"no zeros with 0", "x/file(*).htm", false, "1", "3", "0",
       {"x/file1.htm", "x/file2.htm", "x/file3.htm"}, "x/file1.htm\n...\nx/file3.htm", false, false},
      {"no zeros with 1", "x/file(*).htm", false, "1", "3", nullptr,
       {"x/file1.htm", "x/file2.htm", "x/file3.htm"}, "x/file1.htm\n...\nx/file3.htm", false, false},
      {"percent unchanged", "x/a%20b(*).htm", false, "5", "5", "1", {"x/a%20b5.htm"},
       "x/a%20b5.htm\n...\nx/a%20b5.htm", false, false},
      {"letters", "x/(*).htm", true, "a", "c", nullptr, {"x/a.htm", "x/b.htm", "x/c.htm"},
       "x/a.htm\n...\nx/c.htm", false, false},
      {"letters reversed", "x/(*).htm", true, "c", "a", nullptr, {}, "x/c.htm\n...\nx/a.htm", false,
       false},
      {"two letters", "x/(*).htm", true, "ab", "c", nullptr, {}, nullptr, true, false},
      {"not letters", "x/(*).htm", true, "1", "c", nullptr, {}, nullptr, false, false},
      {"no marker", "x/page.htm", false, "1", "3", nullptr, {}, nullptr, true, true},
      {"first above last", "x/(*)", false, "9", "3", nullptr, {}, "x/9\n...\nx/3", false, false},
      {"empty edits count as 0", "x/(*)", false, "", "", nullptr, {"x/0"}, "x/0\n...\nx/0", false,
       false},
      {"typed above the spin range", "x/(*)", false, "10001", "10001", nullptr, {"x/10001"},
       "x/10001\n...\nx/10001", false, false},
  };
  // All cases share one fixture, so the list and the boxes are emptied before each.
  for (const Case& c : cases) {
    tasks.RemoveAll();
    boxes.clear();
    bool open = false;
    QString preview, previewBefore;
    script.Then("Dialog1015", [&](QDialog& d) {
      Type(d, 1006, c.pattern);
      // Chosen before the range is typed, since the edits of the other kind are disabled.
      Find<QRadioButton>(d, c.letters ? 1018 : 1017)->click();
      // Taken after the pattern and the kind but before the range, so a case without a preview of
      // its own can show that the range changed nothing.
      previewBefore = Find<QPlainTextEdit>(d, 1027)->toPlainText();
      Type(d, c.letters ? 1025 : 1021, c.first);
      Type(d, c.letters ? 1026 : 1023, c.last);
      if (c.digits) Type(d, 1019, c.digits);
      Press(d, 1);
      // Still visible after OK means that the dialog refused the input. The result is kept outside
      // the step for the checks after Run.
      open = d.isVisible();
      preview = Find<QPlainTextEdit>(d, 1027)->toPlainText();
    });
    commands.Run(32772);
    EXPECT_EQ(Urls(tasks), c.tasks) << c.name;
    EXPECT_EQ(preview, c.preview ? QString(c.preview) : previewBefore) << c.name;
    EXPECT_EQ(open, c.staysOpen) << c.name;
    EXPECT_EQ(boxes, c.message ? std::vector<std::string>{"URL has not contained \"(*)\""}
                               : std::vector<std::string>{})
        << c.name;
  }
}

TEST_F(TaskDialogsTest, BatchDialogStartsAsTheTemplateSaysAndItsSpinsStayInRange) {
  script.Then("Dialog1015", [this](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Add batch tasks");
    EXPECT_TRUE(Find<QRadioButton>(d, 1017)->isChecked());
    EXPECT_EQ(TextOf(d, 1019), "1");
    EXPECT_EQ(TextOf(d, 1021), "") << "the number edits are not preset";
    EXPECT_EQ(TextOf(d, 1025), "a");
    EXPECT_EQ(TextOf(d, 1026), "z");
    EXPECT_FALSE(Find<QWidget>(d, 1025)->isEnabled());
    EXPECT_TRUE(Find<QWidget>(d, 1021)->isEnabled());
    Find<QRadioButton>(d, 1018)->click();
    EXPECT_FALSE(Find<QRadioButton>(d, 1017)->isChecked());
    EXPECT_TRUE(Find<QWidget>(d, 1025)->isEnabled());
    EXPECT_FALSE(Find<QWidget>(d, 1021)->isEnabled());
    EXPECT_FALSE(Find<QWidget>(d, 1020)->isEnabled());
    // Back to numbers, because the range typed further down is a numeric one.
    Find<QRadioButton>(d, 1017)->click();
    // The arrows step within 0..5, whatever was typed.
    Type(d, 1019, "9");
    // sendEvent delivers the key before it returns, so the text can be read on the next line. Up
    // from 9 gives 5, the upper limit, and Down then gives 4.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(Find<QLineEdit>(d, 1019), &up);
    EXPECT_EQ(TextOf(d, 1019), "5");
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(Find<QLineEdit>(d, 1019), &down);
    EXPECT_EQ(TextOf(d, 1019), "4");
    Type(d, 1021, "");
    // From an empty edit, Down gives the lower limit 0 and not -1.
    QCoreApplication::sendEvent(Find<QLineEdit>(d, 1021), &down);
    EXPECT_EQ(TextOf(d, 1021), "0");
    auto* tree = Find<BookTree>(d, 1039);
    EXPECT_EQ(tree->SelectedFolderID(), book.mid);
    // A folder other than the preset one, so that the ParentID checked below shows that the
    // selection counts.
    tree->SelectItem(tree->FindByID(tree->topLevelItem(0), book.zeta));
    Type(d, 1006, "x/(*)");
    Type(d, 1021, "1");
    Type(d, 1023, "2");
    // Replaces the 4 left by the arrow keys; with two digits the range 1 to 2 gives x/01 and x/02.
    Type(d, 1019, "2");
    Find<QComboBox>(d, 1060)->setEditText("Archive");
    Press(d, 1);
  });
  commands.Run(32772);
  ASSERT_EQ(tasks.Count(), 2);
  // The second task is the one examined, which shows that the choices reach more than the first
  // address.
  const TaskRecord task = At(tasks, 1);
  EXPECT_EQ(task.URL, "x/02");
  EXPECT_EQ(task.BookFileName, book.path);
  EXPECT_EQ(task.ParentID, book.zeta);
  EXPECT_EQ(task.ProfileName, "Archive");
  // The batch dialog's tasks get neither a title nor a source address.
  EXPECT_EQ(task.Title, "");
  EXPECT_EQ(task.SourceURL, "");
}

TEST_F(TaskDialogsTest, AHugeRangeIsRefusedWithAMessageAndTheDialogStaysOpen) {
  bool open = false;
  script.Then("Dialog1015", [&](QDialog& d) {
    Type(d, 1006, "x/(*)");
    Type(d, 1021, "0");
    // Both ends count, so 0 to 2000000000 is 2000000001 addresses, a number that still fits in an
    // int. The refusal has to come before any task is added.
    Type(d, 1023, "2000000000");
    Press(d, 1);
    open = d.isVisible();
  });
  commands.Run(32772);
  EXPECT_TRUE(open);
  EXPECT_EQ(tasks.Count(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  // Only the number and the word after it are fixed; the rest of the message may change.
  EXPECT_NE(boxes[0].find("2000000001 addresses"), std::string::npos) << boxes[0];
}

QTreeWidget* ListOf(QDialog& d) { return Find<QTreeWidget>(d, 1011); }

// Both rounds work on the same list. The first has three rows, deletes the second and presses OK,
// which leaves 1 and 3. The second starts with those two, deletes one and cancels, so both remain,
// together with the task that arrived meanwhile.
TEST_F(TaskDialogsTest, EditTasksPausesTheRunnerAndReplacesTheListOnlyWithOk) {
  for (const char* url : {"https://a.test/1", "https://a.test/2", "https://a.test/3"}) {
    TaskRecord task;
    task.URL = url;
    // A book and a folder that are not the defaults, to show that rows nobody edits keep their
    // own.
    task.BookFileName = "/elsewhere.book";
    task.ParentID = 77;
    tasks.Append(task);
  }
  tasks.SetRunning(1);
  for (const bool ok : {true, false}) {
    // Read before the dialog opens, so it lacks the late task that the step appends.
    std::vector<std::string> before = Urls(tasks);
    script.Then("Dialog1013", [&](QDialog& d) {
      EXPECT_EQ(tasks.IsRunning(), 0) << "paused while the dialog is open";
      EXPECT_EQ(d.windowTitle(), "Tasks");
      QTreeWidget* list = ListOf(d);
      ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(before.size()));
      EXPECT_EQ(list->headerItem()->text(2), "Book file");
      EXPECT_EQ(list->headerItem()->text(3), "Folder ID");
      EXPECT_EQ(list->topLevelItem(0)->text(3), "77");
      // Delete (1013) and Edit (1012) need a selected row. The button 1013 has nothing to do with
      // the dialog of the same number.
      EXPECT_FALSE(Find<QWidget>(d, 1013)->isEnabled());
      EXPECT_FALSE(Find<QWidget>(d, 1012)->isEnabled());
      // Arrives meanwhile (a hand-over, say): not in the dialog's copy.
      TaskRecord late;
      late.URL = "https://late.test/";
      // OK replaces the whole list with the dialog's copy, so this task is gone after the first
      // round; after Cancel it stays at the end.
      tasks.Append(late);
      list->topLevelItem(1)->setSelected(true);
      EXPECT_TRUE(Find<QWidget>(d, 1013)->isEnabled());
      EXPECT_TRUE(Find<QWidget>(d, 1012)->isEnabled());
      Press(d, 1013);  // delete row 2
      EXPECT_EQ(list->topLevelItemCount(), static_cast<int>(before.size()) - 1);
      // The selected row went with the deletion, so nothing is selected any more.
      EXPECT_FALSE(Find<QWidget>(d, 1012)->isEnabled());
      Press(d, ok ? 1 : 2);
    });
    commands.Run(32790);
    EXPECT_EQ(tasks.IsRunning(), 1) << "running again after " << (ok ? "OK" : "Cancel");
    if (ok) {
      EXPECT_EQ(Urls(tasks), (std::vector<std::string>{"https://a.test/1", "https://a.test/3"}));
      EXPECT_EQ(At(tasks, 1).ParentID, 77);
      EXPECT_EQ(At(tasks, 1).BookFileName, "/elsewhere.book");
    } else {
      before.push_back("https://late.test/");
      EXPECT_EQ(Urls(tasks), before);
    }
  }

  // While paused it stays paused.
  tasks.SetRunning(0);
  // The dialog restores the state it found; it must not start a runner that was stopped before.
  script.Then("Dialog1013", [](QDialog& d) { Press(d, 1); });
  commands.Run(32790);
  EXPECT_EQ(tasks.IsRunning(), 0);
}

// One step for Dialog1013 opens Dialog1014 three times. The steps queued for Dialog1014 are used
// in the order of those presses: rows 1 and 3 together, row 2 alone, then the new row. All have to
// be queued before Run, which does not return until the outer dialog is done.
TEST_F(TaskDialogsTest, EditingTwoRowsWithOnlyATitleSetsBothToTheDefaultBookAndFolder) {
  for (const char* url : {"https://a.test/1", "https://a.test/2", "https://a.test/3"}) {
    TaskRecord task;
    task.URL = url;
    task.Title = "old";
    task.BookFileName = "/elsewhere.book";
    task.ParentID = 77;
    task.ProfileName = "Archive";
    tasks.Append(task);
  }
  script.Then("Dialog1013", [this](QDialog& d) {
    QTreeWidget* list = ListOf(d);
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    Press(d, 1012);
    // One row: its own values in the dialog, replaced whole.
    list->clearSelection();
    list->topLevelItem(1)->setSelected(true);
    Press(d, 1012);
    // Add...: a new row at the end.
    Press(d, 1014);
    Press(d, 1);
  });
  script.Then("Dialog1014", [](QDialog& d) {
    EXPECT_EQ(TextOf(d, 1006), "") << "several rows: the initial values";
    EXPECT_EQ(TextOf(d, 1060), "Work");
    // The address stays empty and so leaves each row its own. Book, folder and profile are preset,
    // hence not empty, and replace those of both rows.
    Type(d, 1007, "New title");
    Press(d, 1);
  });
  script.Then("Dialog1014", [this](QDialog& d) {
    EXPECT_EQ(TextOf(d, 1006), "https://a.test/2");
    EXPECT_EQ(TextOf(d, 1007), "old");
    EXPECT_EQ(TextOf(d, 1060), "Archive");
    // The row's book is not a book: the tree reports it and stays usable.
    EXPECT_EQ(Find<BookTree>(d, 1039)->topLevelItemCount(), 0);
    // Gives the row a book that opens and a folder in it; both go into the task on OK.
    Find<BookTree>(d, 1039)->OpenBook(book.path, 1, book.alpha);
    Type(d, 1006, "https://a.test/2b");
    Press(d, 1);
  });
  script.Then("Dialog1014", [](QDialog& d) {
    Type(d, 1006, "https://a.test/4");
    Press(d, 1);
  });
  commands.Run(32790);
  ASSERT_EQ(tasks.Count(), 4);
  // The rows edited together; the address still ends in the row's own number, 1 for index 0 and 3
  // for index 2.
  for (int i : {0, 2}) {
    const TaskRecord task = At(tasks, i);
    EXPECT_EQ(task.Title, "New title") << i;
    EXPECT_EQ(task.BookFileName, book.path) << i;
    EXPECT_EQ(task.ParentID, book.mid) << i;
    EXPECT_EQ(task.ProfileName, "Work") << i << ": the dialog's profile is not empty";
    EXPECT_EQ(task.URL, "https://a.test/" + std::to_string(i + 1)) << i;
  }
  EXPECT_EQ(At(tasks, 1).URL, "https://a.test/2b");
  EXPECT_EQ(At(tasks, 1).Title, "old");
  EXPECT_EQ(At(tasks, 1).ParentID, book.alpha);
  EXPECT_EQ(At(tasks, 3).URL, "https://a.test/4");
  // Only the single-row edit tries the row's own book; the edit of two rows starts from the
  // default one and shows no message.
  EXPECT_EQ(boxes.size(), 1u) << "the book that could not be opened";

  // Deleting every row and pressing OK empties the list.
  script.Then("Dialog1013", [](QDialog& d) {
    ListOf(d)->selectAll();
    Press(d, 1013);
    Press(d, 1);
  });
  commands.Run(32790);
  EXPECT_EQ(tasks.Count(), 0);
}

}  // namespace
}  // namespace task_dialogs_test
