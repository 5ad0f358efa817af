// The main window of Quillbox.exe: a book's folders and articles beside the article shown.
#pragma once

#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;
class QWebEngineView;
class QLabel;

namespace qbx::viewer {

class BookViewer final : public QMainWindow {
 public:
  BookViewer();

  // Shows the book's tree; false (with the reason in the status line) when it is not a book.
  bool OpenBook(const QString& path);
  // Extracts the article into a private folder and shows it; false when it cannot be read.
  bool ShowArticle(std::int32_t articleId);

  QTreeWidget* Tree() const { return tree_; }
  QWebEngineView* View() const { return view_; }
  QString StatusText() const;

 private:
  void ChooseBook();
  void OnItemActivated(QTreeWidgetItem* item);

  QString bookPath_;
  QTreeWidget* tree_;
  QWebEngineView* view_;
  QLabel* status_;
  QTemporaryDir articles_;
};

}  // namespace qbx::viewer
