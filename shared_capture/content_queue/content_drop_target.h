// The drop target that turns content dropped on a window into tasks: "HTML Format" data (built
// from the dropped text/html and its source address) through AddHtmlFormatTask, plain text
// through AddLinkTask when it is a link, else AddTextTask.
#pragma once

#include "shared_capture/content_queue/content_queue.h"

#include <QObject>

class QMimeData;
class QWidget;

class ContentDropTarget final : public QObject {
 public:
  // Registers on `window` (which accepts drops from now on) and lives as long as it; deleting
  // the target revokes it.
  ContentDropTarget(QWidget* window, TaskHandOver handOver);
  ~ContentDropTarget() override;

  // Whether a drag offering `mime` gets the copy effect.
  static bool Accepts(const QMimeData& mime);
  // Queues the dropped content; true when the drop is done, false when it is refused (nothing
  // usable offered). The task's own result does not change that.
  bool Drop(const QMimeData& mime);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  TaskHandOver handOver_;
};
