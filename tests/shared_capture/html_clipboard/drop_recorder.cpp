// Records what a drag carries: shows a window that accepts every drop and writes each offered
// type into a file of the output folder (type name with '/', ';', '=' and blanks made '_'),
// then ends. Used by capture_chromium_drag.sh; not a test.
// Usage: drop_recorder <output-folder>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

namespace {

class Recorder final : public QWidget {
 public:
  explicit Recorder(QString folder) : folder_(std::move(folder)) {
    setAcceptDrops(true);
    setWindowTitle("Drop recorder");
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    QDir().mkpath(folder_);
    QFile list(folder_ + "/TYPES");
    list.open(QIODevice::WriteOnly);
    for (const QString& type : event->mimeData()->formats()) {
      list.write(type.toUtf8() + "\n");
      QString name = type;
      for (QChar& c : name) {
        if (c == '/' || c == ';' || c == '=' || c == ' ' || c == '"') c = '_';
      }
      QFile out(folder_ + "/" + name);
      if (out.open(QIODevice::WriteOnly)) out.write(event->mimeData()->data(type));
    }
    event->acceptProposedAction();
    QTimer::singleShot(200, qApp, &QApplication::quit);
  }

 private:
  QString folder_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  Recorder recorder(QString::fromLocal8Bit(argv[1]));
  recorder.setGeometry(700, 0, 300, 600);
  recorder.show();
  QTimer::singleShot(60000, &app, &QApplication::quit);
  return app.exec();
}
