// Quillbox.exe: opens a book (the path on the command line, or File > Open) and shows its
// folders and articles; an article opens beside the tree.
#include "outside/page_capture/browser_engine.h"
#include "outside/quillbox_app/book_viewer.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
  qbx::capture::PrepareBrowserEngine();
  QApplication app(argc, argv);
  app.setApplicationName("Quillbox");
  qbx::viewer::BookViewer viewer;
  const QStringList arguments = app.arguments();
  if (arguments.size() > 1) viewer.OpenBook(arguments.at(1));
  viewer.show();
  return app.exec();
}
