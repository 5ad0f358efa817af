// What the runner's end-to-end tests share: books made and read through the book library's own
// file API, the real ArticleSaver registered in the sandbox, the automatic task file, and waiting
// while the test's HTTP server keeps serving.
#pragma once

#include "outside/quillbox_api/book_file.h"

#include <QByteArray>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct QueuedTask {
  std::string URL;
  std::string Title;
  std::string BookFileName;
  std::string SourceURL;
  int ParentID = 0;
};

// Registers bin/QuillboxSaver.DLL in the sandbox's installation hive; true on success.
bool RegisterRealSaver();
// A new, empty book at `path`.
bool CreateBook(const std::string& path);
// The articles of a book's folder and below, in the book's order.
std::vector<book::Node> Articles(const std::string& bookPath, int folderId = 0);
// A small page with the title and the title as its text.
QByteArray TitledPage(const char* title);
// Fills the book with articles, then scrambles its pages past the first: the header still says
// book, its tree does not hold.
void DamageBook(const std::string& path);
// Writes the tasks as the automatic task file Taskdock loads at start.
void WriteAutomaticTasks(const std::vector<QueuedTask>& tasks);
// Spins the event loop (so the test's HTTP server answers) until `done` or `limitMs`.
bool Await(const std::function<bool()>& done, int limitMs);

}  // namespace e2e
