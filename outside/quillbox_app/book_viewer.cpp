#include "outside/quillbox_app/book_viewer.h"

#include "platform/html/capture/quiet_page.h"
#include "outside/quillbox_api/article_extractor.h"
#include "outside/quillbox_api/book_file.h"
#include "platform/ui/file_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace qbx::viewer {
namespace {

constexpr int kNodeIdRole = Qt::UserRole;
constexpr int kIsArticleRole = Qt::UserRole + 1;
constexpr std::int32_t kRecycleBinId = 1000000000;

}  // namespace

BookViewer::BookViewer()
    : tree_(new QTreeWidget), view_(new QWebEngineView), status_(new QLabel),
      articles_(QDir::tempPath() + "/quillbox-view-XXXXXX") {
  setWindowTitle("Quillbox");
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(220);
  // Stored pages are shown as they were saved: no dialogs, no pop-up windows.
  view_->setPage(new capture::QuietPage(QWebEngineProfile::defaultProfile(), view_));
  auto* splitter = new QSplitter;
  splitter->addWidget(tree_);
  splitter->addWidget(view_);
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);
  statusBar()->addWidget(status_, 1);
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&Open book...", QKeySequence::Open, this, [this] { ChooseBook(); });
  file->addSeparator();
  file->addAction("E&xit", QKeySequence::Quit, this, [this] { close(); });
  connect(tree_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { OnItemActivated(item); });
  connect(tree_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { OnItemActivated(item); });
  resize(1100, 750);
}

QString BookViewer::StatusText() const { return status_->text(); }

void BookViewer::ChooseBook() {
  FileDialogRequest request;
  request.title = "Open book";
  request.filter = "Books (*.book)|*.book|All Files (*.*)|*.*||";
  request.initialFolder = QFileInfo(bookPath_).absolutePath().toStdString();
  std::string path;
  if (GetOpenFileName(request, &path)) OpenBook(QString::fromStdString(path));
}

bool BookViewer::OpenBook(const QString& path) {
  auto book = book::BookFile::Open(path.toStdString(), book::OpenMode::kExistingOnly);
  if (!book) {
    status_->setText("Not a book: " + path);
    return false;
  }
  const auto nodes = book->Subtree(0);
  if (!nodes) {
    status_->setText("Cannot read the book: " + path);
    return false;
  }
  bookPath_ = path;
  tree_->clear();
  QHash<std::int32_t, QTreeWidgetItem*> folders;
  int articles = 0;
  for (const book::Node& node : *nodes) {
    QTreeWidgetItem* parent = folders.value(node.parentId, nullptr);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    const bool isArticle = node.kind == 1;
    QString name = QString::fromStdString(node.name);
    if (node.id == kRecycleBinId) name = "Recycle Bin";
    item->setText(0, name.isEmpty() ? QString("(untitled)") : name);
    item->setData(0, kNodeIdRole, node.id);
    item->setData(0, kIsArticleRole, isArticle);
    if (!node.url.empty()) item->setToolTip(0, QString::fromStdString(node.url));
    if (isArticle) {
      ++articles;
    } else {
      folders.insert(node.id, item);
      item->setExpanded(true);
    }
  }
  setWindowTitle(QFileInfo(path).fileName() + " - Quillbox");
  status_->setText(QString("%1: %2 article(s)").arg(path).arg(articles));
  return true;
}

bool BookViewer::ShowArticle(std::int32_t articleId) {
  auto book = book::BookFile::Open(bookPath_.toStdString(), book::OpenMode::kExistingOnly);
  if (!book) return false;
  const auto article = book->LoadArticle(articleId);
  if (!article || !articles_.isValid()) {
    status_->setText(QString("Cannot read article %1").arg(articleId));
    return false;
  }
  const QString file = articles_.filePath(QString("%1.html").arg(articleId));
  if (!book::WriteArticleFiles(*article, file.toStdString())) {
    status_->setText(QString("Cannot write article %1").arg(articleId));
    return false;
  }
  view_->load(QUrl::fromLocalFile(file));
  status_->setText(QString::fromStdString(article->url));
  return true;
}

void BookViewer::OnItemActivated(QTreeWidgetItem* item) {
  if (item && item->data(0, kIsArticleRole).toBool())
    ShowArticle(item->data(0, kNodeIdRole).toInt());
}

}  // namespace qbx::viewer
