// A drag source of the tests, another X client: a small window at the given place that, when the
// left button is pressed on it, drags the given text as plain text (the copy effect offered) and
// prints the effect the drop target chose ("copy", "none", ...). It stays a while after that: the
// target reads the dragged data from the source after the drop, so the source must still be there.
// drag_source <x> <y> <text>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource final : public QWidget {
 public:
  explicit DragSource(QString text) : text_(std::move(text)) {
    setWindowTitle("Drag source");
    setStyleSheet("background: #e07000");
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(text_);
    drag->setMimeData(mime);
    const Qt::DropAction effect = drag->exec(Qt::CopyAction);
    std::printf("%s\n", effect == Qt::CopyAction ? "copy" : effect == Qt::IgnoreAction ? "none" : "other");
    std::fflush(stdout);
    QTimer::singleShot(10000, qApp, &QApplication::quit);
  }

 private:
  QString text_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 4) return 2;
  DragSource source(QString::fromLocal8Bit(argv[3]));
  source.setGeometry(QString(argv[1]).toInt(), QString(argv[2]).toInt(), 80, 80);
  source.show();
  return app.exec();
}
