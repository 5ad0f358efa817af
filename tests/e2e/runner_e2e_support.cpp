/*
 * Helpers that put books and the automatic task file on disk before Taskdock starts, then observe
 * the result while it runs. Books are opened afresh in each call and no handle is kept, so a
 * condition polled through Await sees what other processes have saved since. Failures come back as
 * false or an empty list, not as test assertions, so the caller has to check.
 */
#include "tests/e2e/runner_e2e_support.h"

#include "platform/profile/profile.h"
#include "tests/e2e/taskdock_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <fstream>
#include <iterator>

namespace e2e {

bool RegisterRealSaver() {
  const QString folder = QString::fromStdString(ProgramFolder());
  return QProcess::execute(folder + "quillbox-register", {folder + "QuillboxSaver.DLL"}) == 0;
}

bool CreateBook(const std::string& path) {
  return book::BookFile::Open(path, book::OpenMode::kCreateIfMissing) != nullptr;
}

// A book that cannot be opened gives the same empty list as one without articles.
std::vector<book::Node> Articles(const std::string& bookPath, int folderId) {
  std::vector<book::Node> articles;
  auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  if (!file) return articles;
  for (const book::Node& node : file->Subtree(folderId).value_or(std::vector<book::Node>{})) {
    if (node.kind == 1) articles.push_back(node);
  }
  return articles;
}

QByteArray TitledPage(const char* title) {
  return QByteArray("<html><head><title>") + title + "</title></head><body>" + title +
         "</body></html>";
}

// The inner scope releases the book before its bytes are rewritten underneath it.
void DamageBook(const std::string& path) {
  {
    auto file = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
    if (!file) return;
    for (int i = 0; i < 40; ++i) {
      book::ArticleContent article;
      article.title = "page " + std::to_string(i);
      article.markup = std::string(3000, static_cast<char>('a' + i % 26));
      file->SaveArticle(0, article);
    }
  }
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Every seventh byte from 4096 on is overwritten, starting with 0 and then 217 (4103 * 31 modulo
  // 256); a file of 4096 bytes or less stays as it is.
  for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sections are numbered from 0, so two tasks give Count=2 with [0] and [1]. Keys not written here
// are left alone.
void WriteAutomaticTasks(const std::vector<QueuedTask>& tasks) {
  const std::string file = AutomaticTaskFile();
  WritePrivateProfileString("Common", "Count", std::to_string(tasks.size()).c_str(), file.c_str());
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const std::string section = std::to_string(i);
    const char* s = section.c_str();
    WritePrivateProfileString(s, "BookFileName", tasks[i].BookFileName.c_str(), file.c_str());
    WritePrivateProfileString(s, "SourceURL", tasks[i].SourceURL.c_str(), file.c_str());
    WritePrivateProfileString(s, "Title", tasks[i].Title.c_str(), file.c_str());
    WritePrivateProfileString(s, "URL", tasks[i].URL.c_str(), file.c_str());
    WritePrivateProfileString(s, "ParentID", std::to_string(tasks[i].ParentID).c_str(),
                              file.c_str());
    WritePrivateProfileString(s, "ProfileName", "Default", file.c_str());
  }
}

// The condition is tested before the deadline, so it runs at least once even with a limit of 0. A
// condition that stays false makes this a plain wait that still serves requests.
bool Await(const std::function<bool()>& done, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

}  // namespace e2e
