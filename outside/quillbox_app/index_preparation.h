// Makes a book ready to search when it is opened: a book saved before it had an index is indexed
// once, and a damaged index is rebuilt, both with a progress dialog the user can stop.
#pragma once

#include <QString>

class QWidget;

namespace book {
class BookFile;
}

namespace qbx::viewer {

enum class Preparation { kReady, kStopped, kFailed };

// `rebuild` forces the index to be built again from the articles (after a search found it
// damaged). Otherwise the index is built when missing or incomplete and rebuilt when a quick
// check finds it damaged.
Preparation PrepareForSearch(QWidget* parent, book::BookFile& book, const QString& bookName,
                             bool rebuild = false);

}  // namespace qbx::viewer
