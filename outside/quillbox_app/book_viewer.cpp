/*
 * Shows the open books as a tree and the chosen article as a web page beside it. OpenBook turns a
 * book's nodes into tree items that carry the book path, node id and kind, and the other methods
 * read these roles back instead of keeping a second list. Moving through the tree changes the
 * current book and the status line, while a click, an activation or a search hit goes on to
 * ShowArticle, which writes the article to a temporary folder and loads it from there. ShowArticle
 * reads from the current book, so MakeCurrentBook must run before it.
 */
#include "outside/quillbox_app/book_viewer.h"

#include "platform/html/capture/quiet_page.h"
#include "outside/quillbox_api/article_extractor.h"
#include "outside/quillbox_api/book_file.h"
#include "outside/quillbox_app/index_preparation.h"
#include "outside/quillbox_app/search_panel.h"
#include "outside/quillbox_app/tree_icons.h"
#include "platform/ui/file_dialog.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace qbx::viewer {
namespace {

// Data roles kept on column 0 of a tree item. The node id is unique only within its book, so it
// has to be read together with kBookPathRole.
constexpr int kNodeIdRole = Qt::UserRole;
constexpr int kIsArticleRole = Qt::UserRole + 1;
constexpr int kBookPathRole = Qt::UserRole + 2;
// Set only for nodes with an address; reading it from another item gives an empty string.
constexpr int kUrlRole = Qt::UserRole + 3;
constexpr int kSavedAtRole = Qt::UserRole + 4;
// The id of the node shown as the recycle bin: it gets a fixed label and its own icon, and starts
// collapsed.
constexpr std::int32_t kRecycleBinId = 1000000000;

// Takes seconds since the Unix epoch and shows them in local time.
QString SavedText(std::uint32_t savedAt) {
  return QDateTime::fromSecsSinceEpoch(savedAt).toString("yyyy-MM-dd hh:mm");
}

}  // namespace

BookViewer::BookViewer()
    : tree_(new QTreeWidget), view_(new QWebEngineView), status_(new QLabel),
      articles_(QDir::tempPath() + "/quillbox-view-XXXXXX") {
  setWindowTitle("Quillbox");
  // The panel gets callbacks rather than a copy of the list, so it asks for the books open at that
  // moment and for their names as the tree shows them.
  search_ = new SearchPanel([this] { return OpenBooks(); },
                            [this](const QString& path) { return BookName(path); });
  tree_->setObjectName("bookTree");
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(260);
  tree_->setIconSize(QSize(16, 15));
  // Stored pages are shown as they were saved: no dialogs, no pop-up windows.
  view_->setPage(new capture::QuietPage(QWebEngineProfile::defaultProfile(), view_));
  auto* lists = new QSplitter(Qt::Vertical);
  lists->addWidget(search_);
  lists->addWidget(tree_);
  // Spare height is shared 3 to 2 between search results and tree: of 100 extra pixels, about 60
  // go to the results.
  lists->setStretchFactor(0, 3);
  lists->setStretchFactor(1, 2);
  auto* side = new QWidget;
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(4, 4, 0, 0);
  sideLayout->addWidget(search_->Field());
  sideLayout->addWidget(lists, 1);
  auto* splitter = new QSplitter;
  splitter->addWidget(side);
  splitter->addWidget(view_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({360, 740});
  setCentralWidget(splitter);
  status_->setObjectName("articleStatus");
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(status_, 1);

  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&Open book...", QKeySequence::Open, this, [this] { ChooseBook(); });
  file->addSeparator();
  file->addAction("E&xit", QKeySequence::Quit, this, [this] { close(); });
  QMenu* article = menuBar()->addMenu("&Article");
  openOriginal_ = article->addAction("Open &original address", QKeySequence("Ctrl+Shift+O"), this,
                                     [this] { OpenOriginalAddress(); });
  // Stays disabled until ShowArticle has shown an article that has an address.
  openOriginal_->setEnabled(false);
  QMenu* find = menuBar()->addMenu("&Search");
  QAction* focusSearch = find->addAction("&Search the open books", this, [this] { search_->FocusField(); });
  focusSearch->setShortcuts({QKeySequence("Ctrl+F"), QKeySequence("Ctrl+K")});
  focusSearch->setShortcutContext(Qt::WindowShortcut);
  find->addSeparator();
  // A way out when the index answers wrongly in a way no quick check sees.
  find->addAction("&Rebuild the search index of this book", this, [this] {
    auto book = book::BookFile::Open(bookPath_.toStdString(), book::OpenMode::kExistingOnly);
    if (book) PrepareForSearch(this, *book, BookName(bookPath_), true);
    // The search runs again even when the rebuild was stopped or failed, so the results shown
    // reflect the index as it now is.
    search_->SearchNow();
  });

  // Moving the selection, for example with the arrow keys, only updates the status line. Loading
  // the page waits for an activation or a click, so walking through a long folder does not extract
  // every article passed.
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { OnCurrentItemChanged(item); });
  connect(tree_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { OnItemActivated(item); });
  connect(tree_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { OnItemActivated(item); });
  connect(search_, &SearchPanel::ArticleChosen, this,
          [this](const QString& path, std::int32_t id) { SelectArticle(path, id); });
  connect(search_, &SearchPanel::BooksNeedIndex, this,
          [this](const std::vector<std::string>& unindexed, const std::vector<std::string>& damaged) {
            PrepareBooks(unindexed, damaged);
          });
  resize(1100, 750);
}

QString BookViewer::StatusText() const { return status_->text(); }

// The top-level items of the tree are the list of open books, in the order they were opened.
std::vector<std::string> BookViewer::OpenBooks() const {
  std::vector<std::string> paths;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    paths.push_back(tree_->topLevelItem(i)->data(0, kBookPathRole).toString().toStdString());
  return paths;
}

// Compares paths as exact text, so callers must pass the absolute form that OpenBook stores; a
// relative path to the same file is not found.
QTreeWidgetItem* BookViewer::BookItem(const QString& path) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree_->topLevelItem(i);
    if (item->data(0, kBookPathRole).toString() == path) return item;
  }
  return nullptr;
}

// A book not in the tree is named after its file without the last extension: "notes.old.book"
// gives "notes.old".
QString BookViewer::BookName(const QString& path) const {
  if (QTreeWidgetItem* item = BookItem(path)) return item->text(0);
  return QFileInfo(path).completeBaseName();
}

void BookViewer::ChooseBook() {
  FileDialogRequest request;
  request.title = "Open book";
  request.filter = "Books (*.book)|*.book|All Files (*.*)|*.*||";
  request.initialFolder = QFileInfo(bookPath_).absolutePath().toStdString();
  std::string path;
  if (GetOpenFileName(request, &path)) OpenBook(QString::fromStdString(path));
}

int BookViewer::OpenBooksIn(const QString& folder) {
  int opened = 0;
  const QFileInfoList books = QDir(folder).entryInfoList({"*.book"}, QDir::Files, QDir::Name);
  for (const QFileInfo& book : books) {
    // The file is tried first, so one that is not a book is passed over without OpenBook putting a
    // message in the status line.
    if (book::BookFile::Open(book.absoluteFilePath().toStdString(), book::OpenMode::kExistingOnly) &&
        OpenBook(book.absoluteFilePath())) {
      ++opened;
    }
  }
  return opened;
}

bool BookViewer::OpenBook(const QString& given) {
  // The absolute path is the book's identity in the tree; it makes a second opening through a
  // relative path find the same item.
  const QString path = QFileInfo(given).absoluteFilePath();
  auto book = book::BookFile::Open(path.toStdString(), book::OpenMode::kExistingOnly);
  if (!book) {
    status_->setText("Not a book: " + given);
    return false;
  }
  const auto nodes = book->Subtree(0);
  if (!nodes) {
    status_->setText("Cannot read the book: " + given);
    return false;
  }
  const std::string title = book->Summary()[1];
  const QString name = title.empty() ? QFileInfo(path).completeBaseName() : QString::fromStdString(title);
  if (PrepareForSearch(this, *book, name) == Preparation::kFailed)
    status_->setText("The book cannot be searched: " + given);

  QTreeWidgetItem* root = BookItem(path);
  if (root) {
    // Opening a book again keeps its root item, and with it the place in the tree, and rebuilds
    // only what is below. takeChildren hands over ownership, so the items must be deleted here.
    qDeleteAll(root->takeChildren());
  } else {
    root = new QTreeWidgetItem(tree_);
  }
  const TreeIcons& icons = TreeIcons::Get();
  root->setText(0, name);
  root->setIcon(0, icons.book);
  root->setToolTip(0, path);
  // The root stands for node 0, the parent id of top-level nodes, and is marked as no article so
  // that clicking it loads nothing.
  root->setData(0, kNodeIdRole, 0);
  root->setData(0, kIsArticleRole, false);
  root->setData(0, kBookPathRole, path);
  root->setExpanded(true);
  // Maps folder ids to their items so that each node finds its parent without a search. A folder 7
  // with parent 0 goes under the root and is entered here; an article with parent 7 then goes
  // under it. A node whose parent has not been entered falls back to the root, so a folder has to
  // come before its contents.
  QHash<std::int32_t, QTreeWidgetItem*> folders{{0, root}};
  int articles = 0;
  for (const book::Node& node : *nodes) {
    QTreeWidgetItem* parent = folders.value(node.parentId, root);
    auto* item = new QTreeWidgetItem(parent);
    // Kind 1 is an article; every other kind is treated as a folder.
    const bool isArticle = node.kind == 1;
    QString label = QString::fromStdString(node.name);
    if (node.id == kRecycleBinId) label = "Recycle Bin";
    item->setText(0, label.isEmpty() ? QString("(untitled)") : label);
    item->setIcon(0, isArticle ? icons.article : node.id == kRecycleBinId ? icons.recycleBin : icons.folder);
    item->setData(0, kNodeIdRole, node.id);
    item->setData(0, kIsArticleRole, isArticle);
    item->setData(0, kBookPathRole, path);
    // The node's secondaryKey is used as its save time, which SavedText turns into a date.
    item->setData(0, kSavedAtRole, node.secondaryKey);
    if (!node.url.empty()) {
      item->setData(0, kUrlRole, QString::fromStdString(node.url));
      item->setToolTip(0, QString::fromStdString(node.url));
    }
    if (isArticle) {
      ++articles;
    } else {
      folders.insert(node.id, item);
      item->setExpanded(node.id != kRecycleBinId);
    }
  }
  MakeCurrentBook(path);
  status_->setText(QString("%1: %2 article(s)").arg(path).arg(articles));
  return true;
}

void BookViewer::MakeCurrentBook(const QString& path) {
  bookPath_ = path;
  setWindowTitle(QFileInfo(path).fileName() + " - Quillbox");
}

// Opens the book file anew for each article. If that fails, the method returns before anything on
// screen is changed; later failures go through the fail helper, which empties the view.
bool BookViewer::ShowArticle(std::int32_t articleId) {
  auto book = book::BookFile::Open(bookPath_.toStdString(), book::OpenMode::kExistingOnly);
  if (!book) return false;
  const auto article = book->LoadArticle(articleId);
  // What failed is not shown as the article shown before it, nor is that one's address offered.
  auto fail = [this](const QString& why) {
    view_->setHtml(QString());
    shownUrl_.clear();
    openOriginal_->setEnabled(false);
    status_->setText(why);
    return false;
  };
  if (!article) {
    return fail(QString("Cannot read article %1: %2")
                    .arg(articleId)
                    .arg(QString::fromStdString(book->LastError())));
  }
  // The temporary folder is made with the window and may have failed; without it there is nowhere
  // to write the page.
  if (!articles_.isValid()) return fail(QString("Cannot read article %1").arg(articleId));
  const QString file = articles_.filePath(QString("%1.html").arg(articleId));
  if (!book::WriteArticleFiles(*article, file.toStdString()))
    return fail(QString("Cannot write article %1").arg(articleId));
  view_->load(QUrl::fromLocalFile(file));
  shownUrl_ = QString::fromStdString(article->url);
  const auto node = book->GetNode(articleId);
  // Both values go into one arg call, which fills the markers in a single pass. With two chained
  // calls, an address containing "%2F" would have its "%2" taken for the date's marker.
  status_->setText(node ? QString("%1   —   saved %2").arg(shownUrl_, SavedText(node->secondaryKey)) : shownUrl_);
  openOriginal_->setEnabled(!shownUrl_.isEmpty());
  return true;
}

bool BookViewer::SelectArticle(const QString& bookPath, std::int32_t articleId) {
  QTreeWidgetItem* root = BookItem(bookPath);
  if (!root) return false;
  // The search starts at the book's root because another book may use the same id. It is a
  // std::function so that the lambda can call itself, and it tests the article mark so that a
  // folder is never taken for an article.
  std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
    if (item->data(0, kIsArticleRole).toBool() && item->data(0, kNodeIdRole).toInt() == articleId) return item;
    for (int i = 0; i < item->childCount(); ++i)
      if (QTreeWidgetItem* found = find(item->child(i))) return found;
    return nullptr;
  };
  QTreeWidgetItem* item = find(root);
  if (!item) return false;
  for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
  // When this changes the current item, OnCurrentItemChanged runs before the call returns.
  tree_->setCurrentItem(item);
  tree_->scrollToItem(item);
  // Needed although the signal handler does the same: no signal comes when the item was current
  // already, and the current book may have changed since, as after opening another book.
  MakeCurrentBook(bookPath);
  return ShowArticle(articleId);
}

// Works on the address of the article shown, which can differ from the item selected in the tree.
bool BookViewer::OpenOriginalAddress() {
  const QUrl url(shownUrl_);
  if (shownUrl_.isEmpty() || !url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

void BookViewer::OnCurrentItemChanged(QTreeWidgetItem* item) {
  // There is no current item when the tree loses its last one, or when the selection is cleared.
  if (!item) return;
  MakeCurrentBook(item->data(0, kBookPathRole).toString());
  // For a folder or book root the status line keeps its text. The page shown and shownUrl_ stay as
  // they are in either case.
  if (item->data(0, kIsArticleRole).toBool()) {
    status_->setText(QString("%1   —   saved %2")
                         .arg(item->data(0, kUrlRole).toString(),
                              SavedText(item->data(0, kSavedAtRole).toUInt())));
  }
}

void BookViewer::OnItemActivated(QTreeWidgetItem* item) {
  if (item && item->data(0, kIsArticleRole).toBool()) {
    MakeCurrentBook(item->data(0, kBookPathRole).toString());
    ShowArticle(item->data(0, kNodeIdRole).toInt());
  }
}

void BookViewer::PrepareBooks(const std::vector<std::string>& unindexed,
                              const std::vector<std::string>& damaged) {
  // The loop goes over pointers to the two lists so that the address tells them apart: books from
  // the damaged list get a forced rebuild, the others are built only as far as needed.
  for (const auto* list : {&unindexed, &damaged}) {
    for (const std::string& path : *list) {
      auto book = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
      if (book) PrepareForSearch(this, *book, BookName(QString::fromStdString(path)), list == &damaged);
    }
  }
}

}  // namespace qbx::viewer
