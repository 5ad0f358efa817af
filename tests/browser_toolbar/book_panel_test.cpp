// The book panel in the panel band, inside a site of the test's own, on a real book through the
// real book library: its toolbar and menus, the commands on the tree and the book, the article
// shown in the browser, and books that are damaged or changed by another program.
#include "browser_toolbar/panel_band/book_panel.h"
#include "browser_toolbar/panel_band/panel_band.h"
#include "browser_toolbar/panel_band/panel_toolbar.h"
#include "browser_toolbar/panel_band/tree_window.h"
#include "platform/com/class_factory.h"
#include "platform/html/document_snapshot.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/system_window.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_tree/book_tree.h"
#include "shared_capture/book_tree/select_folder_dialog.h"
#include "tests/browser_toolbar/test_site.h"
#include "tests/shared_capture/book_tree/book_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <sstream>

namespace {

using namespace book_tree_test;

// A browser that records where it is sent and gives the page it was handed.
class RecordingBrowser final : public IWebBrowser2 {
 public:
  // Clears the result first, so a refused interface leaves null behind. The class has a single
  // base chain, so one pointer serves all three accepted interfaces.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (!(riid == IID_IUnknown || riid == IID_IWebBrowser2 || riid == IID_IDispatch)) {
      return E_NOINTERFACE;
    }
    *object = static_cast<IWebBrowser2*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references; }
  // Only counts. The browser is a member of the fixture and is destroyed with it, so reaching zero
  // must not delete it.
  ULONG Release() override { return --references; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT GoBack() override { return S_OK; }
  HRESULT GoForward() override { return S_OK; }
  // Notes the address and reports success without loading anything; tests count these entries to
  // tell one navigation from two.
  HRESULT Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    navigations.push_back(Utf8FromBstr(url));
    return S_OK;
  }
  HRESULT Refresh() override { return S_OK; }
  HRESULT Stop() override { return S_OK; }
  // Without a page the result is null and the call fails, which is how a test plays a browser that
  // has nothing to save.
  HRESULT get_Document(IDispatch** document) override {
    *document = page;
    if (!page) return E_FAIL;
    // The caller gets a reference of its own to release; `page` keeps the one it holds.
    page->AddRef();
    return S_OK;
  }
  HRESULT get_LocationName(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_LocationURL(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_Busy(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_HWND(LONG*) override { return E_NOTIMPL; }

  // Gives up the previous page's reference before taking over the new one, so a test may call this
  // repeatedly to change what the browser shows.
  void Show(DocumentSnapshot snapshot) {
    if (page) page->Release();
    page = CreateSnapshotDocument(std::move(snapshot));
  }
  ~RecordingBrowser() {
    if (page) page->Release();
  }

  // Starts at one for the fixture's own hold on the object.
  std::atomic<ULONG> references{1};
  std::vector<std::string> navigations;
  // An owned reference, null until Show. Code that releases it from outside must also set it to
  // null, or Show or the destructor would release it a second time.
  IHTMLDocument2* page = nullptr;
};

// A page as the browser would hand it over, with the text selected in it.
DocumentSnapshot Shown(const std::string& title, const std::string& selectedText = "") {
  DocumentSnapshot page;
  page.url = "https://example.org/" + title;
  page.title = title;
  page.charset = "UTF-8";
  page.markup = "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
  page.selectionText = selectedText;
  // The plain text doubles as the HTML of the selection, so pass text that reads the same in both.
  page.selectionHtml = selectedText;
  return page;
}

// A file that cannot be read gives an empty string rather than an error, so a comparison of two
// results means something only while the file exists.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Direct children only, in the order the tree shows them, so one comparison checks both membership
// and sorting.
std::vector<std::string> ChildTexts(QTreeWidgetItem* item) {
  std::vector<std::string> texts;
  for (int i = 0; i < item->childCount(); ++i) texts.push_back(item->child(i)->text(0).toStdString());
  return texts;
}

// Gives each test a new sample book at the client's default path, which the panel opens when
// Show() builds the band. Whatever the panel should find on opening, such as a sort mode or an
// extra folder, has to be written to the book before Show().
class BookPanelTest : public BookTreeTest {
 protected:
  void SetUp() override {
    BookTreeTest::SetUp();
    // Fixed before a test can call UseMainApplication(), after which DefaultBook() names a
    // different file.
    bookPath = BookClient::DefaultBook();
    fs::remove(bookPath);
    sample = SampleBook::Make(bookPath);
    // Records the dialog's name before answering it, so `dialogs` also lists those for which a
    // test set no answer.
    previousDialogHook_ = SetModalDialogHook([this](QDialog& dialog) {
      dialogs.push_back(dialog.objectName().toStdString());
      if (answerDialog) answerDialog(dialog);
    });
  }
  // The band goes first, while the dialog hook and the base fixture's surroundings still exist.
  // The hook captures `this`, so it must not outlive the fixture.
  void TearDown() override {
    TearDownBand();
    SetModalDialogHook(previousDialogHook_);
    BookTreeTest::TearDown();
  }

  // The panel band in the site, as the host shows it; its panel.
  BookPanel& Show(bool withBrowser = true) {
    // Plays the host: makes the site, creates the band, hands it the site, then shows it. A second
    // call in one test needs TearDownBand() before it, because `band_` is overwritten here without
    // being released. Without a browser the site is given null in its place.
    site_ = std::make_unique<TestSite>(siteWindow_.Handle(), true, withBrowser ? &browser : nullptr);
    EXPECT_EQ(CreateUnaggregated<PanelBand>(nullptr, IID_IDeskBand, reinterpret_cast<void**>(&band_)),
              S_OK);
    // IDeskBand and IObjectWithSite are unrelated bases, so the cast goes down to the class and up
    // again to get the right address.
    auto* withSite = static_cast<IObjectWithSite*>(static_cast<PanelBand*>(band_));
    EXPECT_EQ(withSite->SetSite(site_->Unknown()), S_OK);
    band_->ShowDW(TRUE);
    HWND window = nullptr;
    band_->GetWindow(&window);
    panelWindow = window;
    // A fixed size gives the tree room for its items, which tests measure and click by their
    // rectangles.
    siteWidget_.resize(260, 400);
    siteWidget_.show();
    BandDialog* dialog = static_cast<PanelBand*>(band_)->Dialog();
    dialog->resize(260, 400);
    panel = dialog->findChild<BookPanel*>();
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
  // A program folder with the library and the main application beside it.
  void UseMainApplication() {
    // An empty Quillbox.exe is enough here, since the tests need the main application to be
    // present and do not run it. Creating a link that already exists throws, so call this once per
    // test.
    const fs::path programs = folder / "programs";
    fs::create_directories(programs);
    for (const char* file : {"QuillboxAPI.DLL", "QuillboxAPI.en.ini"}) {
      fs::create_symlink(fs::path(QBX_PROGRAM_DIR) / file, programs / file);
    }
    std::ofstream(programs / "Quillbox.exe") << "";
    BookClient::SetProgramFolderForTesting(programs.string() + "/");
  }
  // Undoes Show() in reverse: close, take the site away, release. With no band it does nothing, so
  // a test may call it and still have TearDown() call it again. `panel` lives inside the band's
  // dialog, so its pointer is dropped as well.
  void TearDownBand() {
    if (!band_) return;
    band_->CloseDW(0);
    static_cast<IObjectWithSite*>(static_cast<PanelBand*>(band_))->SetSite(nullptr);
    band_->Release();
    band_ = nullptr;
    panel = nullptr;
  }
  TestSite& site() { return *site_; }
  IDeskBand* band() { return band_; }
  // The label editor open in the tree; null when none is.
  QLineEdit* Editor() {
    // Qt deletes a closed editor later, from the event loop. Until those deletions are delivered,
    // an edit that has ended would still be found as a child of the tree.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Tree().findChild<QLineEdit*>();
  }
  BookTree& Tree() { return panel->Tree(); }
  // The first book shown, or null when none could be opened. After a second book is opened this is
  // the new one, as it is placed in front.
  QTreeWidgetItem* Root() { return Tree().topLevelItem(0); }
  // Searches below the first book only. Look an item up again after a command instead of keeping
  // the pointer, since the command may have deleted or replaced it.
  QTreeWidgetItem* Item(std::int32_t id) { return Tree().FindByID(Root(), id); }
  // A failed ASSERT leaves this helper but not the test that called it, so the lines after the
  // call still run.
  void Select(std::int32_t id) { ASSERT_TRUE(Tree().SelectItem(Item(id))) << id; }
  // SendMessage returns once the panel has handled the command, including any dialog it ran, so
  // results can be checked on the next line without waiting.
  void Command(unsigned command) { SendMessage(panelWindow, WM_COMMAND, command, 0); }
  // Opens the file anew each time, so it tells what was stored and not what the tree shows. Empty
  // when the book does not open or has no such node.
  std::optional<book::Node> Node(std::int32_t id) {
    auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
    return file ? file->GetNode(id) : std::nullopt;
  }
  // Has the select-folder dialog choose `folder` and press OK.
  void ChooseFolder(std::int32_t folder) {
    // Runs later, inside the command that opens the dialog, so it must be set before that command
    // is sent. It stays in force for further dialogs until replaced or set to null. Folder 0 picks
    // the top level; a dialog of another type makes the cast throw.
    answerDialog = [folder](QDialog& dialog) {
      auto& chooser = dynamic_cast<SelectFolderDialog&>(dialog);
      BookTree& tree = chooser.Tree();
      ASSERT_TRUE(tree.SelectItem(tree.FindByID(tree.topLevelItem(0), folder)));
      chooser.findChild<QPushButton*>("button1")->click();
    };
  }

  std::string bookPath;
  SampleBook sample;
  RecordingBrowser browser;
  BookPanel* panel = nullptr;
  HWND panelWindow = nullptr;
  // Object names of the modal dialogs in the order they opened; empty proves that a command asked
  // nothing.
  std::vector<std::string> dialogs;
  std::function<void(QDialog&)> answerDialog;

 private:
  // Must stay ahead of `siteWindow_`, which is built on this widget and has to be destroyed before
  // it.
  QWidget siteWidget_;
  SystemWindow siteWindow_{siteWidget_, "site", "ReBarWindow32"};
  std::unique_ptr<TestSite> site_;
  IDeskBand* band_ = nullptr;
  ModalDialogHook previousDialogHook_;
};

TEST_F(BookPanelTest, ShowsItsToolbarAboveTheDefaultBook) {
  BookPanel& shown = Show();
  PanelToolbar& toolbar = shown.Toolbar();
  std::vector<std::string> order;
  // Walks the actions and not the buttons, so that the separators and their places are checked
  // along with the order.
  for (QAction* action : toolbar.actions()) {
    if (action->isSeparator()) {
      order.push_back("|");
    } else if (auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(action))) {
      order.push_back(button->objectName().toStdString());
      EXPECT_FALSE(button->icon().isNull()) << order.back();
    }
  }
  // The object names carry the command numbers, so this also ties each button to its command.
  EXPECT_EQ(order, (std::vector<std::string>{"button_32787", "|", "button_32781", "|",
                                             "button_32782", "button_32784", "button_32785"}));
  const std::vector<std::pair<unsigned, const char*>> tips = {
      {32787, "Open"}, {32781, "Save current page..."}, {32782, "New folder"},
      {32784, "Delete"}, {32785, "Move..."}};
  for (const auto& [command, tip] : tips) {
    EXPECT_EQ(toolbar.Button(command)->toolTip().toStdString(), tip) << command;
  }
  EXPECT_EQ(toolbar.Button(32781)->popupMode(), QToolButton::MenuButtonPopup) << "drop-down";

  ASSERT_EQ(Tree().topLevelItemCount(), 1);
  EXPECT_EQ(Root()->text(0).toStdString(), "Sample title");
  EXPECT_EQ(Tree().currentItem(), Root()) << "the top level is selected";
  EXPECT_NE(Item(sample.topArticle), nullptr) << "articles are shown";

  // The toolbar takes the full width at the top and the tree the rest, one pixel below. For a
  // panel 400 high with a toolbar of 30, the tree starts at 31 and is 369 high.
  EXPECT_EQ(toolbar.geometry(), QRect(0, 0, shown.width(), toolbar.ButtonHeight()));
  EXPECT_EQ(Tree().geometry(),
            QRect(0, toolbar.height() + 1, shown.width(), shown.height() - toolbar.height() - 1));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BookPanelTest, DeleteMovesTheSubtreeToTheEndOfTheRecycleBinAndDeletingAgainRemovesIt) {
  Show();
  // Mid is deleted first so that the bin is not empty when Zeta arrives. Only then does the order
  // Mid, Zeta prove that a node is added at the end.
  Select(sample.mid);
  Command(kCommandDelete);
  Select(sample.zeta);
  Command(kCommandDelete);

  QTreeWidgetItem* bin = Item(kRecycleBinId);
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(ChildTexts(bin), (std::vector<std::string>{"Mid", "Zeta"})) << "each at the end";
  EXPECT_EQ(ChildTexts(Item(sample.zeta)),
            (std::vector<std::string>{"b article", "A article", "beta", "Alpha"}))
      << "with its subtree";
  EXPECT_EQ(BookTree::NodeData(Item(sample.zeta))->ParentID, kRecycleBinId);
  EXPECT_EQ(Tree().currentItem(), Item(sample.alpha)) << "its next sibling";
  EXPECT_EQ(Node(sample.zeta)->parentId, kRecycleBinId);
  // Only the deleted folder gets a new parent; what lies below it keeps pointing at the folder and
  // so travels along.
  EXPECT_EQ(Node(sample.zetaBeta)->parentId, sample.zeta);

  // The same command on a node that is already in the bin takes the other path and removes it with
  // its subtree.
  Select(sample.zeta);
  Command(kCommandDelete);
  EXPECT_EQ(Item(sample.zeta), nullptr);
  EXPECT_FALSE(Node(sample.zeta)) << "removed for good";
  EXPECT_FALSE(Node(sample.zetaBeta)) << "with everything below it";
  EXPECT_EQ(ChildTexts(Item(kRecycleBinId)), (std::vector<std::string>{"Mid"}));
  EXPECT_TRUE(boxes.empty()) << "no question, no message";
}

TEST_F(BookPanelTest, DeleteSelectsTheNextSiblingElseThePreviousElseTheParent) {
  std::int32_t solo = 0, only = 0;
  {
    // The block closes the book again before the panel opens it.
    auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
    solo = file->CreateFolder(0, "Solo");
    only = file->CreateFolder(solo, "Only");
  }
  Show();
  struct Case {
    const char* name;
    std::int32_t deleted;
    std::int32_t selected;
  };
  // The cases share one tree, so their order counts. Zeta starts as b article, A article, beta,
  // Alpha. Deleting the first selects A article; deleting Alpha, which has nothing after it,
  // selects beta; deleting Only leaves Solo empty, so Solo itself is selected.
  const Case cases[] = {
      {"a first child: the next sibling", sample.zetaB, sample.zetaA},
      {"the last child: the previous sibling", sample.zetaAlpha, sample.zetaBeta},
      {"an only child: the parent", only, solo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.deleted);
    Command(kCommandDelete);
    EXPECT_EQ(BookTree::NodeIdOf(Tree().currentItem()), c.selected);
    EXPECT_EQ(Node(c.deleted)->parentId, kRecycleBinId);
  }
}

TEST_F(BookPanelTest, DeleteRefusesTheRecycleBinAndIgnoresABookRoot) {
  Show();
  Select(kRecycleBinId);
  Command(kCommandDelete);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Cannot delete recycle bin!"}));
  // The message list is not cleared here, so a count still at one shows that the root was passed
  // over without a message.
  ASSERT_TRUE(Tree().SelectItem(Root()));
  Command(kCommandDelete);
  EXPECT_EQ(Tree().topLevelItemCount(), 1);
  EXPECT_EQ(boxes.size(), 1u) << "a root: nothing";
}

TEST_F(BookPanelTest, MoveRefusesARootAFolderIntoItselfOrBelowAndTheRecycleBin) {
  Show();
  struct Case {
    const char* name;
    std::int32_t moved;  // 0: the book's root
    std::int32_t target;
  };
  const Case cases[] = {
      {"a book root", 0, sample.mid},
      {"into its own subfolder", sample.zeta, sample.zetaBeta},
      {"into itself", sample.zeta, sample.zeta},
  };
  // Each case starts with an empty message list, so the comparison demands exactly one message and
  // not merely one of that text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    ASSERT_TRUE(Tree().SelectItem(c.moved ? Item(c.moved) : Root()));
    ChooseFolder(c.target);
    Command(kCommandMove);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Cannot move this node to target!"}));
  }
  EXPECT_EQ(Node(sample.zeta)->parentId, 0) << "the book is unchanged";
  EXPECT_EQ(Item(sample.zeta)->parent(), Root());

  boxes.clear();
  dialogs.clear();
  // The bin is refused before the dialog opens, unlike the cases above, where the refusal depends
  // on the chosen target.
  Select(kRecycleBinId);
  Command(kCommandMove);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Cannot move recycle bin!"}));
  EXPECT_TRUE(dialogs.empty()) << "no folder is asked for";
}

TEST_F(BookPanelTest, MoveTakesTheFolderWithItsSubtreeWhereTheBookPutsIt) {
  Show();
  Select(sample.zeta);
  ChooseFolder(sample.mid);
  Command(kCommandMove);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"Dialog1011"}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Node(sample.zeta)->parentId, sample.mid);
  // Found again by its id, so the test does not depend on whether the move keeps the tree item or
  // builds a new one.
  QTreeWidgetItem* moved = Item(sample.zeta);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->parent(), Item(sample.mid));
  EXPECT_EQ(BookTree::NodeData(moved)->ParentID, sample.mid);
  EXPECT_EQ(moved->childCount(), 4);
  EXPECT_EQ(Tree().currentItem(), moved);

  // Back to the top level, and cancelling changes nothing.
  ChooseFolder(0);
  // The moved folder is still the selected one, so the second move acts on Zeta without selecting
  // it again.
  Command(kCommandMove);
  EXPECT_EQ(Item(sample.zeta)->parent(), Root());
  EXPECT_EQ(Node(sample.zeta)->parentId, 0);
  // With no answer set the hook leaves the dialog alone, which counts as cancelling.
  answerDialog = nullptr;
  Command(kCommandMove);
  EXPECT_EQ(Node(sample.zeta)->parentId, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BookPanelTest, ANewFolderIsEditedAtOnceAndEscapeKeepsItsName) {
  Show();
  Select(sample.zetaA);  // an article: the folder goes into the article's folder
  Command(kCommandNewFolder);
  // A new folder becomes the current item, which is how the test gets at it without knowing its
  // id.
  QTreeWidgetItem* made = Tree().currentItem();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->text(0).toStdString(), "New Folder");
  EXPECT_EQ(made->parent(), Item(sample.zeta));
  EXPECT_TRUE(Tree().EditingLabel());
  auto* editor = Editor();
  ASSERT_NE(editor, nullptr) << "its label is being edited";
  EXPECT_EQ(editor->text().toStdString(), "New Folder");
  // Escape ends only the edit. The folder was already stored under its default name when the
  // editor opened, so it remains in the book.
  QTest::keyClick(editor, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Tree().EditingLabel()) << "Escape ended the edit";
  EXPECT_EQ(made->text(0).toStdString(), "New Folder");
  const std::int32_t id = BookTree::NodeIdOf(made);
  ASSERT_TRUE(Node(id));
  EXPECT_EQ(Node(id)->name, "New Folder");
  EXPECT_EQ(Node(id)->parentId, sample.zeta);

  // The name typed at once becomes the folder's name in the book.
  Select(sample.mid);
  Command(kCommandNewFolder);
  editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Tree().currentItem(), Item(sample.mid)->child(0));
  editor->setText("Reading list");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits from the event loop
  // The id is taken from the item's position, so the check of the stored name does not lean on the
  // label it is compared with.
  const std::int32_t typed = BookTree::NodeIdOf(Item(sample.mid)->child(0));
  EXPECT_EQ(Node(typed)->name, "Reading list");
  EXPECT_EQ(Item(typed)->text(0).toStdString(), "Reading list");
}

TEST_F(BookPanelTest, SavingWithAnArticleSelectedStoresThePageInItsFolderSorted) {
  {
    // Set before the panel opens the book, so that the panel reads the folder with this order
    // already in force.
    auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
    ASSERT_TRUE(file->SetChildSortMode(sample.zeta, 1));  // by name
  }
  Show();
  // The page's title becomes the name of the stored article, and so decides where it is sorted.
  browser.Show(Shown("Apple page"));
  Select(sample.zetaA);
  Command(kCommandSavePage);
  // Folder Zeta in name order: its folders first, then its articles.
  EXPECT_EQ(ChildTexts(Item(sample.zeta)),
            (std::vector<std::string>{"Alpha", "beta", "A article", "Apple page", "b article"}));
  // Index 3: two folders come first, then A article, then the new page.
  QTreeWidgetItem* saved = Item(sample.zeta)->child(3);
  const auto stored = Node(BookTree::NodeIdOf(saved));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->parentId, sample.zeta);
  EXPECT_EQ(stored->kind, kArticleKind);
  EXPECT_EQ(saved->icon(0).cacheKey() != 0, true);
  EXPECT_TRUE(boxes.empty());

  // At the top level; and with no page, nothing happens.
  ASSERT_TRUE(Tree().SelectItem(Root()));
  // With the root selected the page goes to the top level. The count of one there shows that the
  // earlier save put nothing at that level.
  Command(kCommandSavePage);
  const std::vector<std::string> top = ChildTexts(Root());
  EXPECT_EQ(std::count(top.begin(), top.end(), "Apple page"), 1);
  // Takes the page away behind the browser's back; the pointer is set to null so that the
  // destructor does not release it again.
  browser.page->Release();
  browser.page = nullptr;
  const int before = Root()->childCount();
  Command(kCommandSavePage);
  EXPECT_EQ(Root()->childCount(), before);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BookPanelTest, SelectingAnArticleShowsItAndSelectingAFolderDoesNotNavigate) {
  Show();
  Select(sample.mid);
  Select(kRecycleBinId);
  ASSERT_TRUE(Tree().SelectItem(Root()));
  EXPECT_TRUE(browser.navigations.empty()) << "folders, the bin and the root do not navigate";
  Select(sample.topArticle);
  ASSERT_EQ(browser.navigations.size(), 1u);
  // The browser is sent a plain path to a file named after the article's id, so the test can open
  // the very same string.
  const std::string shown = browser.navigations[0];
  EXPECT_TRUE(shown.ends_with("/" + std::to_string(sample.topArticle) + ".html")) << shown;
  EXPECT_NE(FileBytes(shown).find("Top page"), std::string::npos) << "the article's page";

  // Sorting a folder re-inserts its items: the selection stays and nothing navigates again.
  Select(sample.zetaA);
  // Expanding as the user does is what sorts the folder, and sorting takes items out and puts them
  // back, the selected one included.
  Tree().SetItemExpandedAsUser(Item(sample.zeta), false);
  Tree().SetItemExpandedAsUser(Item(sample.zeta), true);
  // One navigation for the top article and one for A article. A third would mean that putting the
  // selected item back had passed for a new selection.
  EXPECT_EQ(browser.navigations.size(), 2u);
  EXPECT_EQ(Tree().currentItem(), Item(sample.zetaA));
}

TEST_F(BookPanelTest, WithoutABrowserSelectingAnArticleAndSavingDoNothing) {
  // The site offers no browser, so both commands must end quietly: neither may fail on the missing
  // one or show a message.
  Show(false);
  Select(sample.topArticle);
  Command(kCommandSavePage);
  EXPECT_TRUE(browser.navigations.empty());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BookPanelTest, TheContextMenuGreysNodeCommandsForARootAndShowsAtTheSelection) {
  Show();
  // The panel keeps one menu and updates it on each call, so this reference stays good for the
  // calls below.
  CommandMenu& menu = panel->PrepareContextMenu();
  std::vector<std::string> texts;
  for (QAction* action : menu.actions()) {
    texts.push_back(action->isSeparator() ? "|" : action->text().toStdString());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Open", "|", "Save current page...", "|",
                                             "New folder", "|", "Delete", "Rename", "Move...",
                                             "|", "Refresh"}))
      << "the localized texts";
  struct Case {
    const char* name;
    QTreeWidgetItem* selected;
    bool nodeCommands;
  };
  Tree().clearSelection();
  const Case cases[] = {{"a book root", Root(), false}, {"a folder", Item(sample.mid), true},
                        {"an article", Item(sample.topArticle), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Tree().SelectItem(c.selected));
    // The enabled states are worked out here from the current selection, so the menu has to be
    // prepared again after each change.
    panel->PrepareContextMenu();
    for (unsigned command : {kCommandDelete, kCommandMove, kCommandRename}) {
      EXPECT_EQ(menu.Item(command)->isEnabled(), c.nodeCommands) << command;
    }
    EXPECT_TRUE(menu.Item(kCommandRefresh)->isEnabled());
  }
  // The last case left this article selected. A position of (-1, -1) is how Windows marks a
  // context menu opened from the keyboard, so the menu appears at the middle of the selected
  // item's text; a real position is used as it is.
  const QRect text = Tree().visualItemRect(Item(sample.topArticle));
  EXPECT_EQ(panel->ContextMenuPosition({-1, -1}), Tree().viewport()->mapToGlobal(text.center()));
  EXPECT_EQ(panel->ContextMenuPosition({40, 50}), QPoint(40, 50));
}

TEST_F(BookPanelTest, ARightClickDoesNotSelect) {
  Show();
  Select(sample.mid);
  const QRect other = Tree().visualItemRect(Item(sample.alpha));
  // Item views take mouse events on their viewport, and `visualItemRect` uses the viewport's
  // coordinates, so the point needs no conversion.
  QTest::mousePress(Tree().viewport(), Qt::RightButton, {}, other.center());
  QTest::mouseRelease(Tree().viewport(), Qt::RightButton, {}, other.center());
  EXPECT_EQ(Tree().currentItem(), Item(sample.mid));
}

TEST_F(BookPanelTest, TheSaveMenuOffersTheSelectionOnlyWithTheMainApplicationAndSelectedText) {
  Show();
  // Text is selected from the start, so the missing main application alone accounts for the greyed
  // items. A single character is the smallest selection that must count.
  browser.Show(Shown("Page", "T"));
  CommandMenu& menu = panel->PrepareSaveMenu();
  EXPECT_EQ(menu.actions().size(), 4);
  EXPECT_TRUE(menu.Item(kCommandSavePage)->isEnabled());
  EXPECT_FALSE(menu.Item(kCommandSaveSelection)->isEnabled()) << "no main application";
  EXPECT_FALSE(menu.Item(kCommandMoreSaveItems)->isEnabled());

  // Menu states are read afresh on each preparation, so the application is noticed although it
  // appears after the panel was shown.
  UseMainApplication();
  panel->PrepareSaveMenu();
  EXPECT_TRUE(menu.Item(kCommandSaveSelection)->isEnabled()) << "one character selected";
  EXPECT_TRUE(menu.Item(kCommandMoreSaveItems)->isEnabled());
  // Now only the selection is missing: saving it is greyed, while the further save items depend on
  // the application alone and stay enabled.
  browser.Show(Shown("Page"));
  panel->PrepareSaveMenu();
  EXPECT_FALSE(menu.Item(kCommandSaveSelection)->isEnabled()) << "no selection";
  EXPECT_TRUE(menu.Item(kCommandMoreSaveItems)->isEnabled());
}

TEST_F(BookPanelTest, RenameEditsANodeOnly) {
  Show();
  Select(kRecycleBinId);
  Command(kCommandRename);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Cannot rename recycle bin!"}));
  ASSERT_TRUE(Tree().SelectItem(Root()));
  Command(kCommandRename);
  // A root is passed over without an editor or a message, whereas the bin is refused with one.
  EXPECT_EQ(Editor(), nullptr) << "a root is not renamed";
  Select(sample.mid);
  Command(kCommandRename);
  auto* editor = Editor();
  ASSERT_NE(editor, nullptr);
  editor->setText("Middle");
  QTest::keyClick(editor, Qt::Key_Return);
  // The typed name is committed from the event loop, so the book has it only after this call.
  QCoreApplication::processEvents();
  EXPECT_EQ(Node(sample.mid)->name, "Middle");
  // Still the one message about the bin: neither the root nor the successful rename added another.
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(BookPanelTest, RefreshReadsTheFolderAgainSorted) {
  {
    auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
    ASSERT_TRUE(file->SetChildSortMode(sample.zeta, 2));  // names descending
  }
  Show();
  std::int32_t added = 0;
  {
    // Written while the panel has the book on show, so the tree does not know of this folder until
    // it is refreshed.
    auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
    added = file->CreateFolder(sample.zeta, "Gamma");  // by another program
  }
  Select(sample.zeta);
  Command(kCommandRefresh);
  EXPECT_NE(Item(added), nullptr);
  // Folders stay ahead of articles even in descending order, and case is ignored: compared byte by
  // byte, beta would come before Gamma, as small letters have the higher codes.
  EXPECT_EQ(ChildTexts(Item(sample.zeta)),
            (std::vector<std::string>{"Gamma", "beta", "Alpha", "b article", "A article"}));
  EXPECT_EQ(Tree().currentItem(), Item(sample.zeta));
}

TEST_F(BookPanelTest, OpenBookWithoutTheMainApplicationAsksToInstallIt) {
  Show();
  Command(kCommandOpenBook);
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Please install Quillbox. You cannot open other books without Quillbox."}));
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(BookPanelTest, OpenBookWithTheMainApplicationAddsTheChosenBookOnce) {
  UseMainApplication();
  // Asked again after the switch, because the default book depends on whether the main application
  // is there.
  const std::string mainBook = BookClient::DefaultBook();  // the main application's
  // Were the two the same file, the next line would make its book over the fixture's sample.
  ASSERT_NE(mainBook, bookPath);
  SampleBook::Make(mainBook, "Main book");
  const std::string second = (folder / "Second.book").string();
  SampleBook::Make(second, "Second title");
  std::ofstream(folder / "notes.book") << "not a book";
  Show();
  ASSERT_EQ(Tree().topLevelItemCount(), 1);
  EXPECT_EQ(Root()->text(0).toStdString(), "Main book");

  struct Case {
    const char* name;
    std::optional<std::string> chosen;
    std::vector<std::string> roots;  // top-level texts afterwards
  };
  // The cases build on each other and must keep this order: the fourth picks the book that the
  // third has just added, and the list must not grow. A file that is no book changes nothing and,
  // as the check after the loop shows, brings no message.
  const Case cases[] = {
      {"cancelled", std::nullopt, {"Main book"}},
      {"a file that is no book", (folder / "notes.book").string(), {"Main book"}},
      {"another book: shown first and selected", second, {"Second title", "Main book"}},
      {"a book already shown: only selected", second, {"Second title", "Main book"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Selects the last book first, so that the selection has to move. With two books shown, index
    // 1 is current before the command and index 0 must be afterwards; otherwise the fourth case
    // could pass on a leftover selection.
    Tree().SelectItem(Tree().topLevelItem(Tree().topLevelItemCount() - 1));
    const FileDialogHook previous = SetFileDialogHook(
        [&c](FileDialogKind, const FileDialogRequest&) { return c.chosen; });
    Command(kCommandOpenBook);
    // The command has finished by now, so the hook can go. It refers to `c` and must not remain
    // after this round of the loop.
    SetFileDialogHook(previous);
    std::vector<std::string> roots;
    for (int i = 0; i < Tree().topLevelItemCount(); ++i) {
      roots.push_back(Tree().topLevelItem(i)->text(0).toStdString());
    }
    EXPECT_EQ(roots, c.roots);
    if (c.roots.size() == 2) {
      EXPECT_EQ(Tree().currentItem(), Tree().topLevelItem(0));
    }
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BookPanelTest, FocusChangesAreReportedToTheSite) {
  Show();
  // The same route through the class as for the site, since IInputObject is another separate base.
  auto* input = static_cast<IInputObject*>(static_cast<PanelBand*>(band()));
  // A second top-level window gives the focus somewhere to go, so that losing it can be tested
  // too.
  QWidget elsewhere;
  elsewhere.setFocusPolicy(Qt::StrongFocus);
  elsewhere.show();
  EXPECT_EQ(input->HasFocusIO(), S_FALSE);

  // Qt gives the keyboard focus only to widgets of the active window, so the window is activated
  // before the panel is asked to take the focus.
  panel->window()->activateWindow();
  ASSERT_EQ(input->UIActivateIO(TRUE, nullptr), S_OK);
  QApplication::processEvents();
  ASSERT_TRUE(Tree().hasFocus()) << "activating gives the panel's tree the focus";
  // Calling `back()` on an empty list is undefined, so the test stops here if nothing was
  // reported.
  ASSERT_FALSE(site().focusReports.empty());
  EXPECT_TRUE(site().focusReports.back());
  EXPECT_EQ(input->HasFocusIO(), S_OK);

  elsewhere.activateWindow();
  elsewhere.setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(elsewhere.hasFocus());
  EXPECT_FALSE(site().focusReports.back());
  EXPECT_EQ(input->HasFocusIO(), S_FALSE);
  // Compares each report with the one before it, starting at the second. Gained, lost passes;
  // gained, gained fails, as it would repeat a state the site already knows.
  for (size_t i = 1; i < site().focusReports.size(); ++i) {
    EXPECT_NE(site().focusReports[i], site().focusReports[i - 1]) << "only changes are reported";
  }
}

TEST_F(BookPanelTest, TheTreeWindowWalksAndSelectsItemsAndRefusesUnknownHandles) {
  Show();
  const HWND tree = FindWindow("SysTreeView32", nullptr);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(GetDlgItem(panelWindow, 1000), &Tree()) << "control 1000 of the panel";
  // A handle is the address of the tree item turned into a number, which lets the test compare
  // answers directly with items.
  auto handle = [](QTreeWidgetItem* item) { return reinterpret_cast<LRESULT>(item); };
  const LRESULT root = SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  EXPECT_EQ(root, handle(Root()));
  const LRESULT first = SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, root);
  const LRESULT second = SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, first);
  EXPECT_EQ(first, handle(Root()->child(0)));
  EXPECT_EQ(second, handle(Root()->child(1)));
  EXPECT_EQ(SendMessage(tree, TVM_GETNEXTITEM, TVGN_PREVIOUS, second), first);
  EXPECT_EQ(SendMessage(tree, TVM_GETNEXTITEM, TVGN_PARENT, second), root);
  // Zero is the answer at the end of a row of siblings, so a caller can walk until it gets zero.
  EXPECT_EQ(SendMessage(tree, TVM_GETNEXTITEM, TVGN_PREVIOUS, first), 0);
  const LRESULT alpha = handle(Item(sample.alpha));
  EXPECT_EQ(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, alpha), TRUE);
  EXPECT_EQ(Tree().currentItem(), Item(sample.alpha));
  EXPECT_EQ(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), alpha);

  struct Case {
    const char* name;
    LPARAM handle;
  };
  // The third handle points inside a real item and so looks plausible without being one. To pass,
  // the window has to compare a handle with the items it has and not follow it: 12345 is no
  // address to read from.
  const Case unknown[] = {{"null", 0}, {"not an item", 12345}, {"past an item", alpha + 8}};
  for (const Case& c : unknown) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, c.handle), FALSE);
    EXPECT_EQ(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, c.handle), 0);
    EXPECT_EQ(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, c.handle), 0);
  }
  EXPECT_EQ(Tree().currentItem(), Item(sample.alpha));
  // An item deleted for good no longer answers.
  Select(kRecycleBinId);
  // Takes the handle from the current item, the way another program would obtain it.
  const LRESULT bin = SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
  Select(sample.mid);
  // The first delete only moves Mid into the bin, where it is selected again. Its handle is noted
  // there, just before the second delete removes the item for good.
  Command(kCommandDelete);
  Select(sample.mid);
  const LRESULT deleted = SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
  Command(kCommandDelete);
  EXPECT_EQ(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, bin), 0) << "the bin is empty";
  // The old handle is passed only as a number and never followed by the test; the window must no
  // longer find it among its items.
  EXPECT_EQ(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, deleted), FALSE);
}

// Another program removes the selected folder while the panel shows it.
TEST_F(BookPanelTest, AFolderRemovedByAnotherProgramIsExplainedAndTheBookShownAgain) {
  Show();
  struct Case {
    const char* name;
    unsigned command;
  };
  // Both commands need the selected folder to exist in the book, and each must notice for itself
  // that it is gone. One folder is made and removed per case.
  const Case cases[] = {{"delete", kCommandDelete}, {"new folder", kCommandNewFolder}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    std::int32_t doomed = 0;
    {
      auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
      doomed = file->CreateFolder(0, "Doomed");
    }
    // Refresh reads the selected folder again, so the root is selected to bring the newly made
    // folder into the tree.
    ASSERT_TRUE(Tree().SelectItem(Root()));
    Command(kCommandRefresh);
    Select(doomed);
    {
      auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
      // Deletes the node directly in the book, while the tree still shows and selects it.
      ASSERT_TRUE(file->DeleteNode(doomed));
    }
    Command(c.command);
    // Stops on any other count, since the next line reads the first message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("no longer in the book"), std::string::npos) << boxes[0];
    EXPECT_EQ(Item(doomed), nullptr) << "the book as it is";
  }
  // Still usable.
  ASSERT_TRUE(Tree().SelectItem(Root()));
  Command(kCommandNewFolder);
  EXPECT_EQ(Node(BookTree::NodeIdOf(Tree().currentItem()))->name, "New Folder");
}

// Overwrites the header of every page after the first: each table of the book is damaged.
void Damage(const std::string& path) {
  // Needs more than two blocks of 4096 bytes, so that at least two lie behind the first. A failed
  // check leaves only this helper.
  const auto size = fs::file_size(path);
  ASSERT_GT(size, 8192u);
  // Opened for reading as well as writing, because writing alone would empty the file first.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  const std::string garbage(16, '\x5a');
  // Starts at the second block and leaves the first whole. A file of 12288 bytes is overwritten at
  // 4096 and 8192, 16 bytes each time, and keeps its size.
  for (std::uintmax_t page = 4096; page < size; page += 4096) {
    file.seekp(static_cast<std::streamoff>(page));
    file.write(garbage.data(), garbage.size());
  }
}

TEST_F(BookPanelTest, ADamagedBookIsNeverWrittenAndThePanelStaysUsable) {
  Show();
  // Damaged only after the panel has read the book, so the commands start from a tree that looks
  // healthy and meet the damage when they go to the file.
  Damage(bookPath);
  // Read after the damage, so the later comparison shows whether a command changed even the
  // damaged file.
  const std::string before = FileBytes(bookPath);
  Select(sample.mid);
  boxes.clear();
  for (unsigned command : {kCommandNewFolder, kCommandDelete}) {
    Command(command);
  }
  browser.Show(Shown("Page"));
  Command(kCommandSavePage);
  // Compared inside EXPECT_TRUE so that a failure does not print the whole binary file twice.
  EXPECT_TRUE(FileBytes(bookPath) == before) << "nothing written to the damaged book";
  // One message for each of the three commands: new folder, delete and save.
  ASSERT_EQ(boxes.size(), 3u);
  for (const std::string& box : boxes) EXPECT_FALSE(box.empty());
  EXPECT_NE(Item(sample.mid), nullptr);
  EXPECT_EQ(Item(sample.mid)->parent(), Root()) << "the tree as the book still is";
}

TEST_F(BookPanelTest, ADefaultBookThatCannotBeOpenedLeavesAnEmptyUsablePanel) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
  };
  const Case cases[] = {
      {"not a book", [](const std::string& path) { std::ofstream(path) << "this is not a book"; }},
      {"damaged", [](const std::string& path) { Damage(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a healthy book, as the one before left a spoiled file at this path.
    fs::remove(bookPath);
    SampleBook::Make(bookPath);
    // Spoiled before Show(), so here it is the opening itself that fails.
    c.spoil(bookPath);
    const std::string before = FileBytes(bookPath);
    boxes.clear();
    BookPanel& shown = Show();
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Cannot open the book. The file is missing, damaged or not a book."}));
    EXPECT_EQ(shown.Tree().topLevelItemCount(), 0);
    boxes.clear();
    // Without a book there is no item to select, and each of these commands must then return
    // without a message and without touching the file.
    for (unsigned command : {kCommandNewFolder, kCommandDelete, kCommandRename, kCommandRefresh,
                             kCommandSavePage, kCommandMove}) {
      Command(command);
    }
    EXPECT_TRUE(boxes.empty()) << "nothing selected: nothing to do";
    EXPECT_TRUE(FileBytes(bookPath) == before);
    // Takes the band down before the next round, where Show() builds another.
    TearDownBand();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before any test, because the fixture has a widget as a member and Qt needs its
  // application object before the first widget is made.
  book_tree_test::Application();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
