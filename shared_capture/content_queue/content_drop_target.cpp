/*
 * Makes a window accept dropped web content by filtering its events. Drags are judged by the
 * offered formats alone; the data is read on the drop, which becomes an HTML, link or text task
 * for the hand-over function. Markup takes precedence, except when the drag is really a single
 * link.
 */
#include "shared_capture/content_queue/content_drop_target.h"

#include "shared_capture/html_clipboard/mime_html_format.h"
#include "shared_capture/text_helpers/text_helpers.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// A dragged link (a single address in text/uri-list whose plain text is that address) comes
// as a link even when the browser also offers markup for it.
bool IsDraggedLink(const QMimeData& mime) {
  if (!mime.hasUrls() || !mime.hasText()) return false;
  const QList<QUrl> urls = mime.urls();
  if (urls.size() != 1) return false;
  const QString text = mime.text().trimmed();
  return IsLink(text.toUtf8().constData()) &&
         QUrl(text).toString(QUrl::FullyEncoded) == urls.front().toString(QUrl::FullyEncoded);
}

}  // namespace

// The window becomes the parent, so this object is deleted with it at the latest.
ContentDropTarget::ContentDropTarget(QWidget* window, TaskHandOver handOver)
    : QObject(window), window_(window), handOver_(std::move(handOver)) {
  window_->setAcceptDrops(true);
  window_->installEventFilter(this);
}

ContentDropTarget::~ContentDropTarget() {
  window_->removeEventFilter(this);
  window_->setAcceptDrops(false);
}

bool ContentDropTarget::Accepts(const QMimeData& mime) {
  return mime.hasFormat("text/html") || mime.hasText();
}

bool ContentDropTarget::Drop(const QMimeData& mime) {
  if (mime.hasFormat("text/html") && !IsDraggedLink(mime)) {
    const std::optional<std::string> data = HtmlFormatFromMimeData(mime);
    // Markup that cannot be read refuses the drop; there is no fallback to the plain text.
    if (!data) return false;
    AddHtmlFormatTask(data->c_str(), handOver_);
    return true;
  }
  if (mime.hasText()) {
    // Held in a local variable because the pointers passed below refer to its buffer.
    const QByteArray text = mime.text().toUtf8();
    if (IsLink(text.constData())) {
      AddLinkTask(text.constData(), handOver_);
    } else {
      AddTextTask(text.constData(), handOver_);
    }
    return true;
  }
  return false;
}

bool ContentDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so the cast fits both event types.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (drag->mimeData() != nullptr && Accepts(*drag->mimeData())) {
        // Copy is set explicitly so that the source does not take the drop for a move and remove
        // its own data.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      // Returning true ends the handling here, so the window's own drag handlers do not see the
      // event, even when it was ignored.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->mimeData() != nullptr && Drop(*drop->mimeData())) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
      } else {
        drop->ignore();
      }
      return true;
    }
    default:
      return false;
  }
}
