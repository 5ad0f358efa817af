/*
 * Runs the password and select-folder dialogs as a user would, over real book files. Scripted
 * steps are queued before a call that brings up a modal dialog; the hook hands each dialog to the
 * next step, which types, selects and clicks. Once the call returns, the tests check the tree's
 * selection, the chosen folder and the recorded messages.
 */
#include "tests/shared_capture/book_tree/book_fixture.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/modal_dialog.h"
#include "shared_capture/book_tree/book_tree.h"
#include "shared_capture/book_tree/password_dialog.h"
#include "shared_capture/book_tree/select_folder_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <functional>

namespace book_tree_test {
namespace {

// Each dialog that comes up runs the next step; one left open is cancelled by the platform.
class Steps {
 public:
  // Titles are recorded before the queue is looked at, so a dialog nobody planned for still counts
  // in titles.
  Steps() {
    previous_ = SetModalDialogHook([this](QDialog& dialog) {
      titles.push_back(dialog.windowTitle());
      if (steps_.empty()) return;
      // Taken off the queue before it runs, so a dialog opened from within this step would get the
      // following one.
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step(dialog);
    });
  }
  // The hook holds this object's address, so it must be gone before the object is.
  ~Steps() { SetModalDialogHook(previous_); }
  void Then(std::function<void(QDialog&)> step) { steps_.push_back(std::move(step)); }
  QStringList titles;

 private:
  ModalDialogHook previous_;
  std::deque<std::function<void(QDialog&)>> steps_;
};

// Types into the password field (control 1030) and presses the given button, 1 for OK or 2 for
// Cancel. The field must start empty each time, so a refused attempt leaves nothing behind for the
// next dialog.
void Answer(QDialog& d, const char* password, int button) {
  auto* edit = qobject_cast<QLineEdit*>(FindControl(&d, 1030));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "") << "starts empty";
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit->maxLength(), 20);
  QTest::keyClicks(edit, password);
  qobject_cast<QPushButton*>(FindControl(&d, button))->click();
}

// Three dialogs come up in turn: wrong letter case, the right text but cancelled, and the right
// text confirmed. The first two leave the selection on Mid, where the book was opened, and the
// third moves it to the locked folder. Expanding that folder afterwards brings up no fourth
// dialog.
TEST_F(BookTreeTest, ThePasswordDialogAsksWithItsTextsAndUnlocksOnlyTheExactPassword) {
  const SampleBook book = SampleBook::Make((folder / "Sample.book").string());
  Steps steps;
  steps.Then([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Please enter password:");
    EXPECT_EQ(qobject_cast<QLabel*>(FindControl(&d, 1062))->text(), "Please enter password:");
    EXPECT_EQ(qobject_cast<QPushButton*>(FindControl(&d, 1))->text(), "OK");
    Answer(d, "SECRET", 1);
  });
  steps.Then([](QDialog& d) { Answer(d, "Secret", 2); });  // right text, but cancelled
  steps.Then([](QDialog& d) { Answer(d, "Secret", 1); });
  BookTree tree;
  tree.show();
  ASSERT_EQ(tree.OpenBook(book.path, 0, book.mid), 1);
  QTreeWidgetItem* locked = tree.FindByID(tree.topLevelItem(0), book.locked);
  EXPECT_FALSE(tree.SelectItem(locked));
  EXPECT_FALSE(tree.SelectItem(locked));
  EXPECT_EQ(tree.SelectedNodeID(), book.mid);
  EXPECT_TRUE(tree.SelectItem(locked));
  EXPECT_EQ(tree.SelectedNodeID(), book.locked);
  EXPECT_EQ(steps.titles.size(), 3);
  EXPECT_TRUE(tree.SetItemExpandedAsUser(locked, true)) << "unlocked: not asked again";
  EXPECT_EQ(steps.titles.size(), 3);
}

TEST_F(BookTreeTest, AProtectedBookIsOpenedWithItsPassword) {
  const SampleBook book = SampleBook::Make((folder / "Guarded.book").string());
  // The pointer from Open is a temporary, gone at the end of this statement, before the tree opens
  // the same file.
  book::BookFile::Open(book.path, book::OpenMode::kExistingOnly)->SetBookPassword("open sesame");
  Steps steps;
  steps.Then([](QDialog& d) { Answer(d, "wrong", 1); });
  steps.Then([](QDialog& d) { Answer(d, "open sesame", 1); });
  BookTree tree;
  // A wrong book password makes the whole opening fail with one message, unlike a refused folder,
  // which shows none.
  EXPECT_EQ(tree.OpenBook(book.path, 0, 0), 0);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(tree.OpenBook(book.path, 0, 0), 1);
  EXPECT_EQ(tree.topLevelItemCount(), 1);
}

// The answer is the folder's id, 0 for the top level, or -1 when nothing was chosen.
TEST_F(BookTreeTest, TheSelectFolderDialogAnswersTheChosenFolderTopLevelOrMinusOne) {
  const SampleBook book = SampleBook::Make((folder / "Sample.book").string());
  struct Case {
    const char* name;
    std::function<void(QDialog&, BookTree&)> act;
    std::int32_t chosen;
  };
  const Case cases[] = {
      {"a folder", [&](QDialog& d, BookTree& tree) {
         tree.SelectItem(tree.FindByID(tree.topLevelItem(0), book.zetaBeta));
         qobject_cast<QPushButton*>(FindControl(&d, 1))->click();
       }, book.zetaBeta},
      {"the top level", [](QDialog& d, BookTree&) {
         qobject_cast<QPushButton*>(FindControl(&d, 1))->click();
       }, 0},
      {"cancel", [&](QDialog& d, BookTree& tree) {
         // Mid is selected before cancelling, to show that the selection doesn't leak into the
         // answer.
         tree.SelectItem(tree.FindByID(tree.topLevelItem(0), book.mid));
         qobject_cast<QPushButton*>(FindControl(&d, 2))->click();
       }, -1},
      {"nothing selected", [](QDialog& d, BookTree& tree) {
         // OK without a selection shows a message and keeps the dialog open. The step then ends,
         // the platform cancels the dialog, and the answer is -1.
         tree.setCurrentItem(nullptr);
         qobject_cast<QPushButton*>(FindControl(&d, 1))->click();
         EXPECT_TRUE(d.isVisible()) << "stays open";
       }, -1},
  };
  for (const Case& c : cases) {
    boxes.clear();
    SelectFolderDialog dialog;
    dialog.SetBookPath(book.path);
    Steps steps;
    // Runs inside DoModal below, while the dialog is up; that is the time to look at its tree and
    // act on it.
    steps.Then([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), "Please select a folder:") << c.name;
      EXPECT_EQ(qobject_cast<QLabel*>(FindControl(&d, 1043))->text(), "Please select a folder:");
      BookTree& tree = dialog.Tree();
      EXPECT_EQ(tree.FindByID(tree.topLevelItem(0), book.topArticle), nullptr) << "folders only";
      EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0)) << "the top level selected";
      c.act(d, tree);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.ChosenFolderID(), c.chosen) << c.name;
    EXPECT_EQ(boxes, std::string(c.name) == "nothing selected"
                         ? std::vector<std::string>{"Please select one folder!"}
                         : std::vector<std::string>{})
        << c.name;
  }
}

}  // namespace
}  // namespace book_tree_test
