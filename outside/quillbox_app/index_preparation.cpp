/*
 * Decides whether a book's search index can be used as it is, must be completed or must be built
 * again, and does that work behind a modal progress dialog. A complete index is checked first, and
 * damage found there turns the call into a rebuild. The book calls back during the work, which
 * moves the bar and tells it whether to go on.
 */
#include "outside/quillbox_app/index_preparation.h"

#include "outside/quillbox_api/book_file.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace qbx::viewer {

Preparation PrepareForSearch(QWidget* parent, book::BookFile& book, const QString& bookName,
                             bool rebuild) {
  const book::SearchIndexState state = book.SearchIndexStatus();
  if (!rebuild && state == book::SearchIndexState::kComplete) {
    const book::SearchIndexHealth health = book.CheckSearchIndex();
    if (health == book::SearchIndexHealth::kSound) return Preparation::kReady;
    // A damaged book gives nothing sound to rebuild the index from.
    if (health == book::SearchIndexHealth::kBookDamaged) return Preparation::kFailed;
    rebuild = true;
  }
  QProgressDialog progress(rebuild ? QString("Repairing the search index of %1...").arg(bookName)
                                   : QString("Preparing %1 for search...").arg(bookName),
                           "Stop", 0, 100, parent);
  progress.setObjectName("searchIndexProgress");
  progress.setWindowTitle("Quillbox");
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.setValue(0);
  const book::IndexProgress report = [&](std::int64_t done, std::int64_t total) {
    // The maximum is at least 1 because a range of 0 to 0 makes Qt show a busy bar; an empty book
    // stays at 0 of 1.
    progress.setMaximum(static_cast<int>(std::max<std::int64_t>(total, 1)));
    progress.setValue(static_cast<int>(std::min(done, total)));
    progress.setLabelText(QString("%1 %2: %3 of %4 articles")
                              .arg(rebuild ? "Repairing the search index of" : "Indexing")
                              .arg(bookName)
                              .arg(done)
                              .arg(total));
    // The work runs on this thread, so a press of Stop is noticed only when events are handled
    // here.
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
  const bool built = rebuild ? book.RebuildSearchIndex(report) : book.BuildSearchIndex(report);
  if (built) return Preparation::kReady;
  // The build answers false both when stopped and when it fails; the dialog tells which.
  return progress.wasCanceled() ? Preparation::kStopped : Preparation::kFailed;
}

}  // namespace qbx::viewer
