// The main window of Quillbox.exe: the open books' folders and articles beside the article shown,
// a search over the open books above the tree, the article's address and save date in the status
// bar, and the original address one command away.
#pragma once

#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWebEngineView;
class QLabel;
class QAction;

namespace qbx::viewer {

class SearchPanel;

class BookViewer final : public QMainWindow {
 public:
  BookViewer();

  // Shows the book's tree (again, when it is open already) and makes it the current book; false
  // (with the reason in the status line) when it is not a book. A book without a search index
  // is indexed first, with a progress dialog.
  bool OpenBook(const QString& path);
  // Opens every book of the folder (by name); answers how many opened.
  int OpenBooksIn(const QString& folder);
  // Extracts an article of the current book into a private folder and shows it; false when it
  // cannot be read.
  bool ShowArticle(std::int32_t articleId);
  // Selects the article in the tree, makes its book the current one and shows it.
  bool SelectArticle(const QString& bookPath, std::int32_t articleId);
  // Opens the shown article's original address with the desktop's browser.
  bool OpenOriginalAddress();

  QTreeWidget* Tree() const { return tree_; }
  QWebEngineView* View() const { return view_; }
  SearchPanel* Search() const { return search_; }
  QString StatusText() const;
  QString CurrentBook() const { return bookPath_; }
  std::vector<std::string> OpenBooks() const;

 private:
  void ChooseBook();
  void OnCurrentItemChanged(QTreeWidgetItem* item);
  void OnItemActivated(QTreeWidgetItem* item);
  void MakeCurrentBook(const QString& path);
  QTreeWidgetItem* BookItem(const QString& path) const;
  QString BookName(const QString& path) const;
  void PrepareBooks(const std::vector<std::string>& unindexed, const std::vector<std::string>& damaged);

  QString bookPath_;
  QString shownUrl_;
  QTreeWidget* tree_;
  QWebEngineView* view_;
  SearchPanel* search_;
  QLabel* status_;
  QAction* openOriginal_;
  QTemporaryDir articles_;
};

}  // namespace qbx::viewer
