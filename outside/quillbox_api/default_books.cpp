/*
 * Builds the two default book paths from the books folder and tells whether a given path names
 * either, by comparing absolute paths as text.
 */
#include "outside/quillbox_api/default_books.h"

#include "shared_capture/settings/settings.h"

#include <QDir>
#include <QFileInfo>

namespace book {
namespace {

// Makes a relative path absolute without resolving symbolic links; the file itself need not exist.
QString Normalized(const std::string& path) {
  QFileInfo info(QString::fromStdString(path));
  return info.absoluteDir().absolutePath() + "/" + info.fileName();
}

}  // namespace

std::string MainDefaultBookPath() { return BooksFolder() + "Quillbox.book"; }

std::string FallbackDefaultBookPath() { return BooksFolder() + "QuillboxExpress.book"; }

bool IsDefaultBookPath(const std::string& path) {
  if (path.empty()) return false;
  QString wanted = Normalized(path);
  return wanted == Normalized(MainDefaultBookPath()) ||
         wanted == Normalized(FallbackDefaultBookPath());
}

}  // namespace book
