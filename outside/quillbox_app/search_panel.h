// The search field over the open books and its list of results, best first: each result shows
// the article's title, its book and folder path, address, save date and an excerpt with the
// matches highlighted. Choosing a result (click, Enter) reports its book and article.
#pragma once

#include "outside/quillbox_app/library_search.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;
class QLabel;
class QTimer;

namespace qbx::viewer {

class SearchPanel final : public QWidget {
  Q_OBJECT

 public:
  // `books` answers the paths of the books open now; `bookName` how a book is called.
  SearchPanel(std::function<std::vector<std::string>()> books,
              std::function<QString(const QString&)> bookName, QWidget* parent = nullptr);

  QLineEdit* Field() const { return field_; }
  QListWidget* Results() const { return results_; }
  const std::vector<LibraryHit>& Hits() const { return hits_; }
  // Runs the search for the field's text now (typing runs it after a short pause).
  void SearchNow();
  // Puts the keyboard in the field with its text selected.
  void FocusField();

  // The HTML one result is shown with.
  static QString ResultHtml(const LibraryHit& hit, const QString& bookName);

 signals:
  void ArticleChosen(const QString& bookPath, std::int32_t articleId);
  // Books whose index must be built or rebuilt before they can answer.
  void BooksNeedIndex(const std::vector<std::string>& unindexed, const std::vector<std::string>& damaged);

 private:
  void Choose(int row);

  std::function<std::vector<std::string>()> books_;
  std::function<QString(const QString&)> bookName_;
  QLineEdit* field_;
  QLabel* summary_;
  QListWidget* results_;
  QTimer* pause_;
  std::vector<LibraryHit> hits_;
};

}  // namespace qbx::viewer
