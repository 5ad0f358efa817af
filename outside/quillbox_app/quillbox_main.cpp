// Quillbox.exe: lists the books of the books folder and the one on the command line (File > Open
// adds more), shows their folders and articles, searches them; an article opens beside the tree.
#include "platform/html/capture/browser_engine.h"
#include "outside/quillbox_app/book_viewer.h"
#include "shared_capture/settings/settings.h"

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <algorithm>

int main(int argc, char** argv) {
  qbx::capture::PrepareBrowserEngine();
  QApplication app(argc, argv);
  app.setApplicationName("Quillbox");
  qbx::viewer::BookViewer viewer;
  viewer.show();
  // Options of the browser engine may stand on the command line too; the book is the first
  // argument that is not one.
  QStringList arguments = app.arguments();
  arguments.erase(std::remove_if(arguments.begin() + 1, arguments.end(),
                                 [](const QString& argument) { return argument.startsWith("--"); }),
                  arguments.end());
  // Every book of the books folder is listed; the one on the command line, else the main
  // default book when there is one, is the current book.
  viewer.OpenBooksIn(QString::fromStdString(BooksFolder()));
  const QString defaultBook = QString::fromStdString(BooksFolder() + "Quillbox.book");
  if (arguments.size() > 1)
    viewer.OpenBook(arguments.at(1));
  else if (QFile::exists(defaultBook))
    viewer.OpenBook(defaultBook);
  return app.exec();
}
