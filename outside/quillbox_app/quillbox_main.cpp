// Quillbox.exe: opens a book (the path on the command line, the main default book, or File > Open)
// and shows its folders and articles; an article opens beside the tree.
#include "platform/html/capture/browser_engine.h"
#include "outside/quillbox_app/book_viewer.h"
#include "shared_capture/settings/settings.h"

#include <QApplication>
#include <QFile>
#include <QStringList>

int main(int argc, char** argv) {
  qbx::capture::PrepareBrowserEngine();
  QApplication app(argc, argv);
  app.setApplicationName("Quillbox");
  qbx::viewer::BookViewer viewer;
  const QStringList arguments = app.arguments();
  // Without a book on the command line, the main default book when there is one.
  const QString defaultBook = QString::fromStdString(BooksFolder() + "Quillbox.book");
  if (arguments.size() > 1)
    viewer.OpenBook(arguments.at(1));
  else if (QFile::exists(defaultBook))
    viewer.OpenBook(defaultBook);
  viewer.show();
  return app.exec();
}
