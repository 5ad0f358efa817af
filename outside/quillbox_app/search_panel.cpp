/*
 * Searches the open books for the text of a field and lists the hits as rich text. Typing restarts
 * a short timer and Enter skips it; both end in SearchNow, which refills the list and hits_
 * together. Row n of the list therefore belongs to hits_[n], and Choose relies on this to turn a
 * row into a book path and article ID. The books and their display names come from the two
 * callbacks given at construction.
 */
#include "outside/quillbox_app/search_panel.h"

#include <QDateTime>
#include <QScrollBar>

#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qbx::viewer {
namespace {

constexpr int kResultsShown = 50;

// Escapes the text and turns the index's match marks into highlighted runs.
QString Highlighted(const std::string& marked) {
  // Text gathers in run and is escaped only when a mark or the end is reached, so the tags added
  // here stay markup while a '<' from the article is shown as a character.
  QString html;
  QString run;
  auto flush = [&] {
    html += run.toHtmlEscaped();
    run.clear();
  };
  for (const QChar c : QString::fromStdString(marked)) {
    if (c == QChar(book::kMatchBegin)) {
      flush();
      html += "<b style=\"background-color:#ffe27a\">";
    } else if (c == QChar(book::kMatchEnd)) {
      flush();
      html += "</b>";
    } else {
      run += c;
    }
  }
  // Writes the text after the last mark, or the whole text when it holds no marks.
  flush();
  return html;
}

// An address breaks after its slashes, dots and other marks when the list is narrow.
QString BreakableAddress(const std::string& url) {
  QString html;
  for (const QChar c : QString::fromStdString(url)) {
    html += QString(c).toHtmlEscaped();
    // U+200B is a zero-width space: it allows a line break without showing. It is added after
    // escaping, so it cannot split an entity such as &amp;.
    if (c == '/' || c == '.' || c == '?' || c == '&' || c == '=' || c == '-' || c == '_') html += QChar(0x200B);
  }
  return html;
}

}  // namespace

// The summary and the list become children of the panel through the layout. The field is not added
// to it and gets its parent from the widget it is placed in.
SearchPanel::SearchPanel(std::function<std::vector<std::string>()> books,
                         std::function<QString(const QString&)> bookName, QWidget* parent)
    : QWidget(parent), books_(std::move(books)), bookName_(std::move(bookName)),
      field_(new QLineEdit), summary_(new QLabel), results_(new QListWidget), pause_(new QTimer(this)) {
  field_->setObjectName("searchField");
  field_->setPlaceholderText("Search the open books (Ctrl+F)");
  field_->setClearButtonEnabled(true);
  field_->setToolTip("Words must all occur; \"a phrase\" in quotes; a prefix with * (read*)");
  results_->setObjectName("searchResults");
  results_->setWordWrap(true);
  results_->setSelectionMode(QAbstractItemView::SingleSelection);
  results_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  summary_->setObjectName("searchSummary");
  // The field stands where the window puts it; the panel itself is the list, shown while there
  // is something searched for.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(summary_);
  layout->addWidget(results_, 1);
  hide();
  pause_->setSingleShot(true);
  pause_->setInterval(250);
  connect(pause_, &QTimer::timeout, this, [this] { SearchNow(); });
  // start() on a running timer begins the 250 ms again, so a burst of keystrokes leads to one
  // search after the last of them.
  connect(field_, &QLineEdit::textChanged, this, [this] { pause_->start(); });
  connect(field_, &QLineEdit::returnPressed, this, [this] {
    // Without the stop, a pending timeout would run the same search again and clear the list just
    // focused.
    pause_->stop();
    SearchNow();
    if (!hits_.empty()) {
      results_->setCurrentRow(0);
      results_->setFocus();
    }
  });
  connect(results_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { Choose(results_->row(item)); });
  connect(results_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Choose(results_->row(item)); });
}

void SearchPanel::FocusField() {
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
}

QString SearchPanel::ResultHtml(const LibraryHit& found, const QString& bookName) {
  const book::SearchHit& hit = found.hit;
  QStringList place{bookName.toHtmlEscaped()};
  for (const std::string& folder : hit.folderPath) place << QString::fromStdString(folder).toHtmlEscaped();
  const QString saved =
      QDateTime::fromSecsSinceEpoch(hit.savedAt).toString("yyyy-MM-dd hh:mm").toHtmlEscaped();
  // The marked title is used when the index supplied one, otherwise the plain title is escaped.
  const QString title = hit.markedTitle.empty() ? QString::fromStdString(hit.title).toHtmlEscaped()
                                                : Highlighted(hit.markedTitle);
  // All five texts go into one arg() call, which replaces the markers in a single pass. With
  // chained calls, a "%2" inside a title or an escaped address would be taken for a marker.
  return QString("<div style=\"margin:2px\"><span style=\"font-size:larger\"><b>%1</b></span><br>"
                 "<span style=\"color:#50627a\">%2 &middot; %3</span><br>"
                 "<span style=\"color:#1b6b2f\">%4</span><br>"
                 "<span>%5</span></div>")
      .arg(title, place.join(" &rsaquo; "), saved,
           BreakableAddress(hit.url), Highlighted(hit.excerpt));
}

void SearchPanel::SearchNow() {
  const QString text = field_->text().trimmed();
  // The old rows and hits go first, so empty text leaves neither behind.
  results_->clear();
  hits_.clear();
  if (text.isEmpty()) {
    hide();
    return;
  }
  LibraryResults found = SearchLibrary(books_(), text.toStdString(), kResultsShown);
  if (!found.unindexed.empty() || !found.damaged.empty()) {
    // Directly connected handlers run inside the emit, so an index they build there is ready for
    // the second search. That search is not checked again, so a book that still cannot answer does
    // not cause a loop.
    emit BooksNeedIndex(found.unindexed, found.damaged);
    found = SearchLibrary(books_(), text.toStdString(), kResultsShown);
  }
  hits_ = std::move(found.hits);
  for (const LibraryHit& hit : hits_) {
    auto* item = new QListWidgetItem(results_);
    auto* label = new QLabel(ResultHtml(hit, bookName_(QString::fromStdString(hit.bookPath))));
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Mouse events pass through the label to the list below, which reports the click with its
    // item.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setContentsMargins(4, 4, 4, 6);
    item->setToolTip(QString::fromStdString(hit.hit.url));
    const int width = std::max(200, results_->viewport()->width() - 8);
    // The height of wrapped text depends on the width, so it is measured for the list's present
    // width, but at least 200 pixels. With a viewport of 308 the label is measured at 300.
    item->setSizeHint(QSize(0, std::max(label->sizeHint().height(), label->heightForWidth(width)) + 4));
    results_->setItemWidget(item, label);
  }
  summary_->setText(hits_.empty() ? QString("Nothing found for %1").arg(text)
                                  : QString("%1 result(s), best first").arg(hits_.size()));
  show();
}

void SearchPanel::Choose(int row) {
  // Guards the index into hits_, including the -1 that row() gives for an item no longer in the
  // list.
  if (row < 0 || row >= static_cast<int>(hits_.size())) return;
  const LibraryHit& hit = hits_[static_cast<std::size_t>(row)];
  emit ArticleChosen(QString::fromStdString(hit.bookPath), hit.hit.articleId);
}

}  // namespace qbx::viewer
