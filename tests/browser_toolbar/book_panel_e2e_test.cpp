// End to end, under X: the real browser host of a program folder of the test's own shows the book
// panel (View, Explorer bars, by the keyboard) on a real book. The test walks and selects the
// panel's tree through its window (class "SysTreeView32"), sends the panel its commands, answers
// the select-folder dialog and the label editor with the keyboard (xdotool), and reads the book.
#include "outside/quillbox_api/book_file.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box_log.h"
#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"
#include "tests/support/program_folder.h"
#include "tests/support/tools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using qbx::test_support::RunTool;
using qbx::test_support::VisibleWindow;

constexpr UINT TVM_GETNEXTITEM = 0x110A;
constexpr UINT TVM_SELECTITEM = 0x110B;
constexpr WPARAM TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_CHILD = 0x4, TVGN_CARET = 0x9;
constexpr unsigned kDelete = 32784, kMove = 32785, kNewFolder = 32782, kSavePage = 32781;

bool WaitFor(const std::function<bool()>& done, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  while (!deadline.hasExpired()) {
    if (done()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(50);
  }
  return done();
}

// Focuses the visible window of that name and presses keys there, as a person types.
bool KeysInto(const QString& windowName, const QStringList& keys) {
  QString window;
  WaitFor([&] {
    window = VisibleWindow(windowName);
    return !window.isEmpty();
  }, 30000);
  if (window.isEmpty()) return false;
  RunTool("xdotool", {"windowfocus", "--sync", window});
  RunTool("xdotool", QStringList{"key", "--delay", "80"} + keys);
  return true;
}

book::ArticleContent Page(const std::string& title) {
  return {title, "https://example.org/" + title, "UTF-8",
          "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>", {}};
}

class BookPanelOnX11 : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "needs an X server";
    programs_ = fs::path(std::getenv("TMPDIR")) /
                testing::UnitTest::GetInstance()->current_test_info()->name();
    qbx::test_support::MakeProgramFolder(
        programs_, {"QuillboxBrowser.exe", "QuillboxExpress.dll", "QuillboxAPI.DLL", "QuillboxAPI.en.ini"});
    ASSERT_EQ(qbx::test_support::RegisterLibrary(programs_, "QuillboxExpress.dll"), 0);
    // Without the main application the panel's default book is the client's fallback.
    fs::create_directories(BooksFolder());
    book_ = BooksFolder() + "QuillboxExpress.book";
    page_ = (programs_ / "start.html").string();
    std::ofstream(page_) << "<html><head><title>Start</title></head><body>Start</body></html>";
  }
  void TearDown() override {
    qbx::test_support::StopProcess(host_);
  }

  // Top level: Zeta (articles "A article", "b article", folder "beta"), alpha, Mid, Top page.
  void MakeBook() {
    auto file = book::BookFile::Open(book_, book::OpenMode::kCreateIfMissing);
    ASSERT_TRUE(file);
    zeta_ = file->CreateFolder(0, "Zeta");
    alpha_ = file->CreateFolder(0, "alpha");
    mid_ = file->CreateFolder(0, "Mid");
    top_ = file->SaveArticle(0, Page("Top page"));
    zetaA_ = file->SaveArticle(zeta_, Page("A article"));
    file->SaveArticle(zeta_, Page("b article"));
    beta_ = file->CreateFolder(zeta_, "beta");
    ASSERT_TRUE(file->SetChildSortMode(zeta_, 1));
  }

  // The host with the book panel shown from its View menu; answers the panel's tree window.
  HWND StartHostWithPanel() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QBX_MESSAGE_BOX_LOG", QString::fromStdString(messageLog()));
    host_.setProcessEnvironment(environment);
    host_.setProgram(QString::fromStdString((programs_ / "QuillboxBrowser.exe").string()));
    host_.setArguments({QString::fromStdString("file://" + page_)});
    host_.setStandardOutputFile(QProcess::nullDevice());
    host_.setStandardErrorFile(QString::fromStdString((programs_ / "host-errors.log").string()));
    host_.start();
    if (!host_.waitForStarted(10000)) return nullptr;
    if (!WaitFor([] { return FindWindow(nullptr, "Start - Quillbox Browser") != nullptr; }, 60000)) {
      return nullptr;
    }
    if (!KeysInto("Quillbox Browser", {"alt+v", "e", "Return"})) return nullptr;
    HWND tree = nullptr;
    WaitFor([&] { return (tree = FindWindow("SysTreeView32", nullptr)) != nullptr; }, 30000);
    return tree;
  }

  std::string messageLog() const { return (programs_ / "messages.log").string(); }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const MessageBoxRecord& box : ReadMessageBoxLog(messageLog())) texts.push_back(box.text);
    return texts;
  }
  std::optional<book::Node> Node(std::int32_t id) {
    auto file = book::BookFile::Open(book_, book::OpenMode::kExistingOnly);
    return file ? file->GetNode(id) : std::nullopt;
  }
  std::vector<book::Node> Children(std::int32_t folder) {
    auto file = book::BookFile::Open(book_, book::OpenMode::kExistingOnly);
    std::vector<book::Node> children;
    if (!file) return children;
    for (const book::Node& node : file->Subtree(folder).value_or(std::vector<book::Node>{})) {
      if (node.parentId == folder) children.push_back(node);
    }
    return children;
  }

  // The tree's items by position: the root's children in order.
  LRESULT Root() { return SendMessage(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0); }
  LRESULT Child(LRESULT item, int index) {
    LRESULT child = SendMessage(tree_, TVM_GETNEXTITEM, TVGN_CHILD, item);
    for (int i = 0; i < index && child; ++i) child = SendMessage(tree_, TVM_GETNEXTITEM, TVGN_NEXT, child);
    return child;
  }
  LRESULT LastChild(LRESULT item) {
    LRESULT child = SendMessage(tree_, TVM_GETNEXTITEM, TVGN_CHILD, item);
    for (LRESULT next = child; next; next = SendMessage(tree_, TVM_GETNEXTITEM, TVGN_NEXT, next)) child = next;
    return child;
  }
  LRESULT Selected() { return SendMessage(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0); }
  void Select(LRESULT item) { ASSERT_EQ(SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, item), TRUE); }
  HWND Panel() { return FindWindow("#32770", nullptr); }
  void Command(unsigned command) { ASSERT_TRUE(PostMessage(Panel(), WM_COMMAND, command, 0)); }
  bool WaitForBoxes(size_t count) {
    return WaitFor([&] { return Boxes().size() >= count; }, 30000);
  }

  fs::path programs_;
  std::string book_, page_;
  QProcess host_;
  HWND tree_ = nullptr;
  std::int32_t zeta_ = 0, alpha_ = 0, mid_ = 0, top_ = 0, zetaA_ = 0, beta_ = 0;
};

TEST_F(BookPanelOnX11, ChangesTheBookFromThePanelOfTheRealHost) {
  MakeBook();
  tree_ = StartHostWithPanel();
  ASSERT_NE(tree_, nullptr) << "the panel is shown from the View menu";
  ASSERT_NE(Panel(), nullptr);
  // Top level in order: Zeta, alpha, Mid, Top page, Recycle bin.
  const LRESULT zeta = Child(Root(), 0), alpha = Child(Root(), 1), mid = Child(Root(), 2),
                top = Child(Root(), 3), bin = Child(Root(), 4);
  ASSERT_NE(bin, 0);

  // Selecting an article shows it in the browser; a folder does not navigate.
  Select(top);
  EXPECT_TRUE(WaitFor([] { return FindWindow(nullptr, "Top page - Quillbox Browser") != nullptr; },
                      30000));
  Select(mid);
  QThread::msleep(1500);
  EXPECT_NE(FindWindow(nullptr, "Top page - Quillbox Browser"), nullptr) << "still the article";

  // Saving with an article selected: the shown page goes into the article's folder.
  Select(Child(zeta, 0));  // "A article": unsorted until the user expands Zeta
  ASSERT_TRUE(WaitFor([] { return FindWindow(nullptr, "A article - Quillbox Browser") != nullptr; },
                      30000));
  Command(kSavePage);
  EXPECT_TRUE(WaitFor([&] { return Children(zeta_).size() == 4; }, 30000)) << "stored in Zeta";

  // A new folder is edited at once; Escape keeps "New Folder"; a name typed at once is taken.
  Select(mid);
  Command(kNewFolder);
  ASSERT_TRUE(WaitFor([&] { return Children(mid_).size() == 1; }, 30000));
  ASSERT_TRUE(KeysInto("Quillbox Browser", {"Escape"}));
  QThread::msleep(500);
  EXPECT_EQ(Children(mid_)[0].name, "New Folder");
  Select(alpha);
  Command(kNewFolder);
  ASSERT_TRUE(WaitFor([&] { return Children(alpha_).size() == 1; }, 30000));
  ASSERT_TRUE(KeysInto("Quillbox Browser", {"ctrl+a", "R", "e", "a", "d", "Return"}));
  EXPECT_TRUE(WaitFor([&] { return Children(alpha_)[0].name == "Read"; }, 30000))
      << "the label was in edit mode";

  // Moving a folder into its own subfolder, and moving the root, are refused.
  Select(zeta);
  Command(kMove);
  ASSERT_TRUE(KeysInto("select a folder", {"Z", "Right", "Down", "Return"}));
  ASSERT_TRUE(WaitForBoxes(1));
  EXPECT_EQ(Boxes().back(), "Cannot move this node to target!");
  Select(Root());
  Command(kMove);
  ASSERT_TRUE(KeysInto("select a folder", {"Return"}));  // the top level
  ASSERT_TRUE(WaitForBoxes(2));
  EXPECT_EQ(Boxes().back(), "Cannot move this node to target!");
  EXPECT_EQ(Node(zeta_)->parentId, 0);

  // Deleting a folder moves it with its subtree to the end of the bin, selecting its next
  // sibling; deleting it again removes it for good.
  Select(zeta);
  Command(kDelete);
  ASSERT_TRUE(WaitFor([&] { return Node(zeta_) && Node(zeta_)->parentId == 1000000000; },
                      30000));
  EXPECT_EQ(Node(beta_)->parentId, zeta_);
  EXPECT_TRUE(WaitFor([&] { return Selected() == alpha; }, 10000));
  EXPECT_EQ(LastChild(bin), zeta) << "at the end of the recycle bin";
  Select(zeta);
  Command(kDelete);
  EXPECT_TRUE(WaitFor([&] { return !Node(zeta_) && !Node(beta_) && !Node(zetaA_); }, 30000));
  EXPECT_EQ(Boxes().size(), 2u) << "no question, no other message";

  // Another program removes a folder the panel shows: the panel says so and goes on.
  Select(mid);
  {
    auto file = book::BookFile::Open(book_, book::OpenMode::kExistingOnly);
    ASSERT_TRUE(file->DeleteNode(mid_));
  }
  Command(kDelete);
  ASSERT_TRUE(WaitForBoxes(3));
  EXPECT_NE(Boxes().back().find("no longer in the book"), std::string::npos) << Boxes().back();
  // The top level read again: alpha, Top page, Recycle bin.
  EXPECT_TRUE(WaitFor([&] { return Child(Root(), 2) != 0 && Child(Root(), 3) == 0; }, 10000))
      << "the book shown as it is";
  Select(Child(Root(), 0));
  Command(kNewFolder);
  EXPECT_TRUE(WaitFor([&] { return Children(alpha_).size() == 2; }, 30000)) << "still usable";
}

TEST_F(BookPanelOnX11, ABookThatCannotBeOpenedIsSaidAndTheHostGoesOn) {
  std::ofstream(book_) << "this is not a book";
  tree_ = StartHostWithPanel();
  ASSERT_NE(tree_, nullptr);
  ASSERT_TRUE(WaitForBoxes(1));
  EXPECT_EQ(Boxes()[0], "Cannot open the book. The file is missing, damaged or not a book.");
  EXPECT_EQ(Root(), 0) << "no book shown";
  Command(kNewFolder);
  Command(kDelete);
  QThread::msleep(1000);
  std::ifstream in(book_);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "this is not a book") << "nothing written";
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_NE(FindWindow(nullptr, "Start - Quillbox Browser"), nullptr) << "the host shows pages";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
