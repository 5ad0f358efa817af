/*
 * Exercises BookTree on real book files: opening, order, sorting, protected folders, renaming and
 * files that can't be opened. Tests prepare a book through the store or directly in its database,
 * open it in a tree, act through calls or simulated mouse and keyboard input, and then compare
 * item texts, selection and sometimes the file itself. Changes to a book that the tree should show
 * on opening have to be written before OpenBook. Message boxes are captured by the fixture, so a
 * silent refusal can be told from a reported one.
 */
#include "tests/shared_capture/book_tree/book_fixture.h"

#include "platform/ui/modal_dialog.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_tree/book_tree.h"

#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <sstream>

namespace book_tree_test {
namespace {

// Direct children in their present order, without descending, so one comparison checks both
// membership and order.
QStringList ChildTexts(QTreeWidgetItem* item) {
  QStringList texts;
  for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
  return texts;
}

// Writes the key straight into the book's database, which lets a test give nodes an order that
// differs from both their names and their creation order.
void SetSecondaryKey(const std::string& path, std::int32_t id, int key) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const std::string sql = "UPDATE nodes SET secondary_key = " + std::to_string(key) +
                          " WHERE id = " + std::to_string(id);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Reads in binary mode, so that before and after compare byte for byte.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A tree shown on screen, as in a dialog, with a password prompt that answers as told.
struct ShownTree {
  BookTree tree;
  std::vector<std::string> answers;  // "" = cancel
  // Counts the prompts and is also the index of the next answer. An answer appended later is
  // therefore used next only if all earlier ones have been consumed.
  int asked = 0;
  // The tree is given a size and shown because the clicks below need laid-out item rectangles. The
  // prompt captures this object's address, so a ShownTree must stay where it was built.
  ShownTree() {
    tree.resize(300, 400);
    tree.show();
    tree.SetPasswordPrompt([this](QWidget*, std::string& entered) {
      // Once the answers run out, a further prompt counts as cancelled, so an unexpected one is
      // refused and still raises the count.
      const std::string answer = asked < static_cast<int>(answers.size()) ? answers[asked] : "";
      ++asked;
      if (answer.empty()) return false;
      entered = answer;
      return true;
    });
  }
  // Looks through the top level of the first book and returns null when no text matches.
  QTreeWidgetItem* Top(const char* text) {
    QTreeWidgetItem* root = tree.topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
      if (root->child(i)->text(0) == text) return root->child(i);
    }
    return nullptr;
  }
  // Sends a real mouse event to the viewport, so the click passes through the view's own selection
  // handling instead of calling SelectItem.
  void Click(QTreeWidgetItem* item) {
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
  }
  // The expand mark lies in the indentation to the left of the item's rectangle, so the click goes
  // half an indentation before its left edge. With an indentation of 20 and a left edge at 40 that
  // is x = 30.
  void ClickDecoration(QTreeWidgetItem* item) {
    const QRect r = tree.visualItemRect(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(r.left() - tree.indentation() / 2, r.center().y()));
  }
};

TEST_F(BookTreeTest, ShowsTheBookWithItsTitleFoldersArticlesAndReservedNodes) {
  const SampleBook book = SampleBook::Make((folder / "Sample.book").string());
  BookTree tree;
  // The second argument is 0 to show articles too and 1 for folders only; the third is the id of
  // the node to select.
  ASSERT_EQ(tree.OpenBook(book.path, 0, book.zetaAlpha), 1);
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree.topLevelItem(0);
  EXPECT_EQ(root->text(0), "Sample title");
  EXPECT_TRUE(root->isExpanded());
  // Not sorted on opening: the library's order (order keys), the recycle bin's key last.
  EXPECT_EQ(ChildTexts(root), (QStringList{"Templates", "Zeta", "alpha", "Mid", "Locked",
                                           "Top page", "Recycle bin"}));
  EXPECT_EQ(ChildTexts(root->child(1)), (QStringList{"b article", "A article", "beta", "Alpha"}));
  EXPECT_EQ(tree.SelectedNodeID(), book.zetaAlpha);
  EXPECT_EQ(tree.SelectedFolderID(), book.zetaAlpha);
  EXPECT_EQ(tree.SelectedBookPath(), book.path);
  EXPECT_EQ(tree.BookPathOf(root), book.path);

  tree.setCurrentItem(tree.FindByID(root, book.zetaB));
  EXPECT_EQ(tree.SelectedNodeID(), book.zetaB);
  EXPECT_EQ(tree.SelectedFolderID(), book.zeta) << "an article's folder is its parent";
  EXPECT_TRUE(BookTree::IsArticle(tree.currentItem()));
  // The root stands for the top level and has no node of its own, so both ids are 0.
  tree.setCurrentItem(root);
  EXPECT_EQ(tree.SelectedFolderID(), 0);
  EXPECT_EQ(tree.SelectedNodeID(), 0);

  QTreeWidgetItem* bin = tree.FindByID(root, kRecycleBinId);
  ASSERT_NE(bin, nullptr);
  EXPECT_TRUE(BookTree::IsRecycleBin(bin));
  EXPECT_FALSE(BookTree::InRecycleBin(root));
  EXPECT_EQ(tree.FindByID(root->child(1), 0), root) << "id 0 is the root of the item";
  EXPECT_EQ(tree.FindByID(root, 424242), nullptr);
  EXPECT_EQ(tree.FindByID(nullptr, book.zeta), nullptr);

  // The same book under another letter case of its path is shown once and only selected in.
  std::string otherCase = book.path;
  // The whole path is upper-cased, directories included. The cast matters because toupper is
  // undefined for negative char values.
  for (char& c : otherCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(tree.OpenBook(otherCase, 1, book.mid), 1);
  EXPECT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(tree.SelectedNodeID(), book.mid);
  EXPECT_EQ(tree.SelectedBookPath(), book.path) << "the path as it was first given";
  EXPECT_TRUE(boxes.empty());
}

// With an empty title the root shows the file name less its last extension: "My notes.v2.book"
// becomes "My notes.v2", not "My notes". Asking for node 0 selects the root.
TEST_F(BookTreeTest, FoldersOnlyHidesArticlesAndAnUntitledBookShowsItsFileName) {
  const SampleBook book = SampleBook::Make((folder / "My notes.v2.book").string(), "");
  BookTree tree;
  ASSERT_EQ(tree.OpenBook(book.path, 1, 0), 1);
  QTreeWidgetItem* root = tree.topLevelItem(0);
  EXPECT_EQ(root->text(0), "My notes.v2");
  EXPECT_EQ(ChildTexts(root),
            (QStringList{"Templates", "Zeta", "alpha", "Mid", "Locked", "Recycle bin"}));
  EXPECT_EQ(ChildTexts(tree.FindByID(root, book.zeta)), (QStringList{"beta", "Alpha"}));
  EXPECT_EQ(tree.currentItem(), root);
}

// Here both spellings exist as files of their own, so the tree must not merge them, while a
// spelling with no file behind it leads to the book already shown. This needs a file system that
// tells letter case apart.
TEST_F(BookTreeTest, TwoBooksWhosePathsDifferOnlyInCaseAreTwoBooks) {
  const SampleBook lower = SampleBook::Make((folder / "work.book").string(), "lower");
  const SampleBook upper = SampleBook::Make((folder / "Work.book").string(), "upper");
  BookTree tree;
  ASSERT_EQ(tree.OpenBook(lower.path, 0, 0), 1);
  ASSERT_EQ(tree.OpenBook(upper.path, 0, 0), 1);
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "upper") << "a new book goes first";
  EXPECT_EQ(tree.SelectedBookPath(), upper.path);
}

TEST_F(BookTreeTest, ExpandingOrCollapsingSortsChildrenByTheFolderSortMode) {
  struct Case {
    int mode;
    QStringList zeta;  // Zeta's children after expanding
    QStringList top;   // the top level after collapsing and expanding the root
  };
  // Mode 0 keeps the order of the book, 1 and 2 sort by name up and down without regard to case,
  // and 3 and 4 sort by the secondary key up and down. In modes 1 to 4 folders come before
  // articles whatever their keys: in mode 3 Top page has key 1, yet follows Locked with key 8. The
  // two reserved nodes end the top level in all five modes, although Templates came first on
  // opening.
  const Case cases[] = {
      {0, {"b article", "A article", "beta", "Alpha"},
       {"Zeta", "alpha", "Mid", "Locked", "Top page", "Templates", "Recycle bin"}},
      {1, {"Alpha", "beta", "A article", "b article"},
       {"alpha", "Locked", "Mid", "Zeta", "Top page", "Templates", "Recycle bin"}},
      {2, {"beta", "Alpha", "b article", "A article"},
       {"Zeta", "Mid", "Locked", "alpha", "Top page", "Templates", "Recycle bin"}},
      {3, {"Alpha", "beta", "A article", "b article"},
       {"Zeta", "alpha", "Mid", "Locked", "Top page", "Templates", "Recycle bin"}},
      {4, {"beta", "Alpha", "b article", "A article"},
       {"Locked", "Mid", "alpha", "Zeta", "Top page", "Templates", "Recycle bin"}},
  };
  for (const Case& c : cases) {
    const std::string path = (folder / ("mode" + std::to_string(c.mode) + ".book")).string();
    const SampleBook book = SampleBook::Make(path);
    {
      // The block closes this handle before the keys are written through a separate database
      // connection.
      auto file = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
      ASSERT_TRUE(file->SetChildSortMode(book.zeta, c.mode));
      auto words = file->Properties();
      // The top level has no node to hold a sort mode, so its mode sits in the book's property
      // words, at index 3.
      words[3] = static_cast<std::uint32_t>(c.mode);
      ASSERT_TRUE(file->SetProperties(words));
    }
    // In mode 3 Zeta's children come out as Alpha (20), beta (30), A article (10), b article (40):
    // ascending within the folders, then within the articles. Mode 4 reverses each group and gives
    // beta, Alpha, b article, A article.
    const std::pair<std::int32_t, int> keys[] = {
        {book.zetaB, 40}, {book.zetaA, 10}, {book.zetaBeta, 30}, {book.zetaAlpha, 20},
        {book.zeta, 5},   {book.alpha, 6},  {book.mid, 7},       {book.locked, 8},
        {book.topArticle, 1}};
    for (const auto& [id, key] : keys) SetSecondaryKey(path, id, key);

    ShownTree shown;
    ASSERT_EQ(shown.tree.OpenBook(path, 0, 0), 1);
    QTreeWidgetItem* root = shown.tree.topLevelItem(0);
    QTreeWidgetItem* zeta = shown.tree.FindByID(root, book.zeta);
    // Expanding by the mark is what sorts Zeta's children; right after opening they are still in
    // the book's order.
    shown.ClickDecoration(zeta);
    EXPECT_TRUE(zeta->isExpanded()) << c.mode;
    EXPECT_EQ(ChildTexts(zeta), c.zeta) << "mode " << c.mode;
    // Collapsing the root sorts the top level; what was expanded and selected stays so.
    shown.tree.setCurrentItem(shown.tree.FindByID(root, book.zetaA));
    shown.tree.setFocus();
    // The arrow keys act on the current item, so the root must be current: Left collapses it and
    // Right expands it again.
    shown.tree.setCurrentItem(root);
    QTest::keyClick(&shown.tree, Qt::Key_Left);
    EXPECT_FALSE(root->isExpanded());
    QTest::keyClick(&shown.tree, Qt::Key_Right);
    EXPECT_EQ(ChildTexts(root), c.top) << "mode " << c.mode;
    // Reordering the top level must not close a folder that was open below it.
    EXPECT_TRUE(shown.tree.FindByID(root, book.zeta)->isExpanded()) << c.mode;
    EXPECT_EQ(shown.tree.currentItem(), root);
  }
}

TEST_F(BookTreeTest, AProtectedFolderAsksBeforeSelectionAndExpansionByMouseAndKeyboard) {
  const SampleBook book = SampleBook::Make((folder / "Sample.book").string());
  ShownTree shown;
  ASSERT_EQ(shown.tree.OpenBook(book.path, 0, book.mid), 1);
  QTreeWidgetItem* locked = shown.Top("Locked");
  QTreeWidgetItem* mid = shown.Top("Mid");
  ASSERT_TRUE(locked && mid);

  // Wrong, wrong case, cancelled: refused each time, by mouse and by keyboard.
  shown.answers = {"wrong", "secret", "", "SECRET"};
  shown.Click(locked);
  EXPECT_EQ(shown.tree.currentItem(), mid);
  shown.tree.setFocus();
  QTest::keyClick(&shown.tree, Qt::Key_Down);  // Mid -> Locked
  EXPECT_EQ(shown.tree.currentItem(), mid);
  shown.ClickDecoration(locked);
  EXPECT_FALSE(locked->isExpanded());
  // Puts the selection back on Mid, so the check after the search can't pass or fail because of
  // the earlier steps.
  shown.tree.SelectItem(mid);
  shown.tree.keyboardSearch("Lo");
  EXPECT_EQ(shown.tree.currentItem(), mid);
  EXPECT_EQ(shown.asked, 4);
  // Current item and selection are separate in Qt, so a refused folder could stay highlighted
  // without being current.
  EXPECT_FALSE(shown.tree.selectionModel()->isSelected(shown.tree.indexFromItem(locked)));

  // The right password unlocks it for the life of the tree.
  shown.answers.push_back("Secret");
  // Four prompts have used up four answers, so this one gets the "Secret" just appended, at index
  // 4.
  QTest::keyClick(&shown.tree, Qt::Key_Down);
  EXPECT_EQ(shown.tree.currentItem(), locked);
  EXPECT_EQ(shown.asked, 5);
  QTest::keyClick(&shown.tree, Qt::Key_Right);
  EXPECT_TRUE(locked->isExpanded());
  shown.Click(mid);
  shown.Click(locked);
  EXPECT_EQ(shown.tree.currentItem(), locked);
  EXPECT_EQ(shown.asked, 5) << "asked once only";
  EXPECT_TRUE(boxes.empty()) << "a refusal shows no message";

  // A new tree (the dialog opened again) asks again; so does opening with it selected.
  ShownTree again;
  // Opening still succeeds when the password for the starting folder is refused; the selection
  // then falls to the root.
  again.answers = {"nope"};
  ASSERT_EQ(again.tree.OpenBook(book.path, 0, book.locked), 1);
  EXPECT_EQ(again.asked, 1);
  EXPECT_EQ(again.tree.currentItem(), again.tree.topLevelItem(0));
}

TEST_F(BookTreeTest, RenamingInPlaceGoesThroughTheBookAndKeepsTheOldTextOnFailure) {
  const SampleBook book = SampleBook::Make((folder / "Sample.book").string());
  ShownTree shown;
  ASSERT_EQ(shown.tree.OpenBook(book.path, 0, book.topArticle), 1);
  QTreeWidgetItem* article = shown.Top("Top page");
  QTreeWidgetItem* root = shown.tree.topLevelItem(0);
  QTreeWidgetItem* bin = shown.tree.FindByID(root, kRecycleBinId);

  // Returns whether an editor opened, not whether the new name was accepted. A caller has to look
  // at the item's text to learn that.
  auto renameTo = [&shown](QTreeWidgetItem* item, const QString& text) {
    shown.tree.setCurrentItem(item);
    shown.tree.setFocus();
    QTest::keyClick(&shown.tree, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : shown.tree.findChildren<QLineEdit*>()) {
      // Qt removes a finished editor later from the event loop, so a hidden one may still be among
      // the children; the visible one is wanted.
      if (e->isVisible()) editor = e;
    }
    if (!editor) return false;
    // The editor starts with the old name, and selecting it all makes the typed text replace it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits from the event loop
    return true;
  };
  ASSERT_TRUE(renameTo(article, "Renamed page"));
  EXPECT_EQ(article->text(0), "Renamed page");
  // Read through a fresh handle, to show that the name reached the file and not just the item.
  EXPECT_EQ(book::BookFile::Open(book.path, book::OpenMode::kExistingOnly)
                ->GetNode(book.topArticle)->name,
            "Renamed page");

  EXPECT_FALSE(renameTo(root, "New root")) << "a root is not edited in place";
  EXPECT_FALSE(renameTo(bin, "Trash")) << "the recycle bin is not edited in place";
  EXPECT_EQ(root->text(0), "Sample title");
  EXPECT_EQ(bin->text(0), "Recycle bin");

  // The library refuses (the node is gone meanwhile): the old text stays, no message.
  book::BookFile::Open(book.path, book::OpenMode::kExistingOnly)->DeleteNode(book.alpha);
  QTreeWidgetItem* alpha = shown.Top("alpha");
  ASSERT_TRUE(renameTo(alpha, "gamma"));
  EXPECT_EQ(alpha->text(0), "alpha");
  EXPECT_TRUE(boxes.empty());

  // Without label editing (the select-folder dialog) nothing is edited.
  shown.tree.SetLabelEditing(false);
  EXPECT_FALSE(renameTo(shown.Top("Mid"), "x"));
}

TEST_F(BookTreeTest, AFileThatIsNoBookIsReportedUnchangedAndTheTreeStaysUsable) {
  const SampleBook good = SampleBook::Make((folder / "good.book").string());
  const fs::path text = folder / "notes.book";
  { std::ofstream(text) << "just some text, not a book\n"; }
  const fs::path damaged = folder / "damaged.book";
  SampleBook::Make(damaged.string());
  {
    std::string bytes = FileBytes(damaged);
    // Keeps the first half of a real book, so the file begins like a valid one and breaks off
    // later.
    bytes.resize(bytes.size() / 2);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Both copies are taken after the damage is done and before any attempt to open, so a later
  // difference could come only from opening.
  const std::string textBefore = FileBytes(text);
  const std::string damagedBefore = FileBytes(damaged);
  const std::string cannotOpen = BookClient::LoadText("strCannotOpenBook");
  // Stops here if the string table has no such text; an empty expectation would say nothing about
  // the message.
  ASSERT_FALSE(cannotOpen.empty());

  BookTree tree;
  // One tree takes all three failures in a row, each with exactly one message and no item left
  // behind.
  for (const fs::path& bad : {text, damaged, folder / "missing.book"}) {
    boxes.clear();
    EXPECT_EQ(tree.OpenBook(bad.string(), 0, 0), 0) << bad;
    EXPECT_EQ(boxes, std::vector<std::string>{cannotOpen}) << bad;
    EXPECT_EQ(tree.topLevelItemCount(), 0) << bad;
  }
  EXPECT_EQ(FileBytes(text), textBefore);
  EXPECT_EQ(FileBytes(damaged), damagedBefore);
  // Opening a missing path must not create a book there, as the store does when asked to create
  // one.
  EXPECT_FALSE(fs::exists(folder / "missing.book"));
  // The same tree opens a good book after the three failures, so none of them left it in a bad
  // state.
  EXPECT_EQ(tree.OpenBook(good.path, 0, good.mid), 1);
  EXPECT_EQ(tree.SelectedNodeID(), good.mid);
}

}  // namespace
}  // namespace book_tree_test
