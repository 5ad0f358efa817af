// Times the browser host of a program folder on one page:
//   start   - from starting QuillboxBrowser.exe until its frame shows the page loaded (the page
//             sets its title to "Loaded" at its load event, so every image is in);
//   save    - with the page loaded, from posting "Save current page..." (32781) to the toolbar
//             until the new article is in the book.
// Usage: browser_host_bench PROGRAM_FOLDER PAGE_URL BOOK RUNS
// Prints one line per measure with the median of RUNS runs after one warm-up run, and how many
// resources the last saved article holds (the page's images and style sheet: a whole save).
#include "outside/quillbox_api/book_file.h"
#include "platform/windows/window_station.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kShownTitle[] = "Loaded - Quillbox Browser";
constexpr char kReflectorClass[] = "ExpressToolBarClass";
constexpr UINT kSavePageCommand = 32781;
constexpr int kLimitMs = 120000;

bool WaitFor(const std::function<bool()>& done, int pauseMs = 2) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > kLimitMs) return false;
    QCoreApplication::processEvents();
    QThread::msleep(pauseMs);
  }
  return true;
}

// The resources stored with the book's newest article.
size_t ResourcesOfNewestArticle(const std::string& book) {
  auto file = book::BookFile::Open(book, book::OpenMode::kExistingOnly);
  if (!file) return 0;
  const auto nodes = file->Subtree(0);
  if (!nodes) return 0;
  std::int32_t newest = 0;
  for (const book::Node& node : *nodes) {
    if (node.kind == 1) newest = std::max(newest, node.id);
  }
  const auto article = file->LoadArticle(newest);
  return article ? article->resources.size() : 0;
}

size_t ArticleCount(const std::string& book) {
  auto file = book::BookFile::Open(book, book::OpenMode::kExistingOnly);
  if (!file) return 0;
  const auto nodes = file->Subtree(0);
  if (!nodes) return 0;
  return static_cast<size_t>(std::count_if(nodes->begin(), nodes->end(),
                                           [](const book::Node& n) { return n.kind == 1; }));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Host {
 public:
  Host(const QString& program, const QString& address) {
    process_.setProgram(program);
    process_.setArguments({address});
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
  }
  ~Host() {
    process_.terminate();
    if (!process_.waitForFinished(20000)) process_.kill();
    process_.waitForFinished(5000);
    // The next host must not find this one's windows.
    WaitFor([] { return FindWindow(nullptr, kShownTitle) == nullptr; });
  }
  bool StartAndWaitUntilShown() {
    process_.start();
    return process_.waitForStarted(20000) &&
           WaitFor([] { return FindWindow(nullptr, kShownTitle) != nullptr; });
  }

 private:
  QProcess process_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: browser_host_bench PROGRAM_FOLDER PAGE_URL BOOK RUNS\n");
    return 2;
  }
  const QString program = QString::fromLocal8Bit(argv[1]) + "/QuillboxBrowser.exe";
  const QString page = QString::fromLocal8Bit(argv[2]);
  const std::string book = argv[3];
  const int runs = std::max(1, std::atoi(argv[4]));

  std::vector<double> starts;
  for (int run = 0; run <= runs; ++run) {  // run 0 warms the caches and is not counted
    QElapsedTimer timer;
    timer.start();
    Host host(program, page + "?start=" + QString::number(run));
    if (!host.StartAndWaitUntilShown()) {
      std::fprintf(stderr, "the host never showed the page (start run %d)\n", run);
      return 1;
    }
    if (run > 0) starts.push_back(timer.nsecsElapsed() / 1e9);
  }

  std::vector<double> saves;
  {
    Host host(program, page + "?save");
    if (!host.StartAndWaitUntilShown()) {
      std::fprintf(stderr, "the host never showed the page to save\n");
      return 1;
    }
    HWND reflector = nullptr;
    if (!WaitFor([&] { return (reflector = FindWindow(kReflectorClass, nullptr)) != nullptr; })) {
      std::fprintf(stderr, "the host shows no toolbar\n");
      return 1;
    }
    for (int run = 0; run <= runs; ++run) {
      const size_t before = ArticleCount(book);
      QElapsedTimer timer;
      timer.start();
      PostMessage(reflector, WM_COMMAND, kSavePageCommand, 0);
      if (!WaitFor([&] { return ArticleCount(book) > before; })) {
        std::fprintf(stderr, "no article arrived (save run %d)\n", run);
        return 1;
      }
      if (run > 0) saves.push_back(timer.nsecsElapsed() / 1e9);
    }
  }
  std::printf("host_start %.3f\nhost_save %.3f\nhost_saved_resources %zu\n", Median(starts),
              Median(saves), ResourcesOfNewestArticle(book));
  return 0;
}
