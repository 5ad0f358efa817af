// Times the browser toolbar's page tools in the host's own browser pieces (its page, image store
// and browser object) on a page served over http:
//   blocking URL RUNS  - GIF and Flash blocking from document complete until the page, asked after
//                        the pass, answers with the last image hidden; prints each run and how
//                        many images ended hidden.
//   hand URL RUNS      - the hand tool following a drag of the real pointer (xdotool, 120 moves a
//                        second); prints how far the page was behind when the last move was made
//                        and how long it took to catch up.
// Run it through run.sh, which serves the pages and gives an X display.
#include "browser_host/host_page.h"
#include "browser_host/image_store.h"
#include "browser_host/web_browser.h"
#include "browser_toolbar/content_blocking/content_blocking.h"
#include "browser_toolbar/hand_tool/hand_tool.h"
#include "platform/com/com_runtime.h"
#include "platform/html/capture/browser_engine.h"
#include "platform/html/capture/script_runner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool Load(QWebEngineView& view, const QUrl& url) {
  QEventLoop loop;
  bool ok = false;
  const auto connection = QObject::connect(view.page(), &QWebEnginePage::loadFinished, &loop,
                                           [&](bool done) { ok = done; loop.quit(); });
  view.setUrl(url);
  loop.exec();
  QObject::disconnect(connection);
  return ok;
}

int ScrollTop(QWebEnginePage& page) {
  const auto value = qbx::capture::RunScriptAndWait(page, "document.scrollingElement.scrollTop");
  return value ? value->toInt() : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

int Blocking(QWebEngineView& view, WebBrowser* browser, ImageStore& images, const QUrl& url, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    if (!Load(view, url)) return 1;
    // The pass as the band makes it on document complete; its first cache lookup has the image
    // store take the page's archive, timed here on its own first.
    QElapsedTimer timer;
    timer.start();
    images.Find(url.resolved(QUrl("none")).toString().toStdString());
    const double archiveMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    ApplyContentBlocking(browser, kBlockFlashFlag | kBlockGifFlag);
    // Style changes may still be on their way when the pass returns; the page runs scripts in
    // the order they come, so its answer to this one counts them all.
    const auto hidden = qbx::capture::RunScriptAndWait(
        *view.page(), "Array.prototype.filter.call(document.images,"
                      " function (i) { return i.style.visibility === 'hidden'; }).length + '/' +"
                      " document.images.length");
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("blocking run %d: %.0f ms, images hidden %s (the archive %.0f ms, the rest %.0f ms)\n",
                run + 1, ms, hidden ? qPrintable(hidden->toString()) : "?", archiveMs, ms - archiveMs);
    times.push_back(ms);
  }
  std::printf("blocking median: %.0f ms\n", Median(times));
  return 0;
}

int Hand(QWebEngineView& view, WebBrowser* browser, const QUrl& url, int runs) {
  int enabled = 1;
  HandTool hand(enabled);
  hand.SetBrowser(browser);
  constexpr int kMoves = 120;
  constexpr int kStep = 3;  // pixels a move, upward
  std::vector<double> behind;
  std::vector<double> catchUp;
  for (int run = 0; run < runs; ++run) {
    if (!Load(view, url)) return 1;
    hand.AttachToDocument();
    // A reload puts the page back where it was, a moment after it completes.
    for (int i = 0; i < 50 && ScrollTop(*view.page()) != 0; ++i) {
      qbx::capture::RunScriptAndWait(*view.page(), "scrollTo(0, 0), true");
      qbx::capture::PumpEvents(20);
    }
    qbx::capture::PumpEvents(300);
    if (ScrollTop(*view.page()) != 0) std::printf("hand run %d: the page did not go back to the top\n", run + 1);
    const QPoint start = view.mapToGlobal(QPoint(view.width() / 2, view.height() - 40));
    QStringList args = {"mousemove", QString::number(start.x()), QString::number(start.y()), "sleep", "0.3",
                        "mousedown", "1", "sleep", "0.3"};
    for (int i = 1; i <= kMoves; ++i)
      args << "mousemove" << QString::number(start.x()) << QString::number(start.y() - i * kStep) << "sleep"
           << "0.00833";
    QProcess pointer;
    pointer.start("xdotool", args);
    QElapsedTimer timer;
    timer.start();
    while (pointer.state() != QProcess::NotRunning) qbx::capture::PumpEvents(5);
    const int wanted = kMoves * kStep;
    const int atLastMove = ScrollTop(*view.page());
    QElapsedTimer caught;
    caught.start();
    while (ScrollTop(*view.page()) < wanted && caught.elapsed() < 5000) qbx::capture::PumpEvents(2);
    const double catchMs = static_cast<double>(caught.nsecsElapsed()) / 1e6;
    QProcess::execute("xdotool", {"mouseup", "1"});
    qbx::capture::PumpEvents(300);
    std::printf("hand run %d: drag of %d moves in %lld ms; %d px behind at the last move, caught up "
                "to %d px in %.0f ms\n",
                run + 1, kMoves, static_cast<long long>(timer.elapsed()) - 600, wanted - atLastMove,
                ScrollTop(*view.page()), catchMs);
    behind.push_back(wanted - atLastMove);
    catchUp.push_back(catchMs);
  }
  std::printf("hand median: %.0f px behind at the last move, %.0f ms to catch up\n", Median(behind),
              Median(catchUp));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qbx::capture::PrepareBrowserEngine();
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: page_tools_bench blocking|hand URL RUNS\n");
    return 2;
  }
  OleInitialize(nullptr);
  int code = 0;
  {
    QWebEngineProfile profile;
    QWebEngineView view;
    view.setPage(new HostPage(&profile, &view));
    ImageStore images(view.page());
    view.resize(900, 700);
    view.move(0, 0);
    view.show();
    WebBrowser* browser = WebBrowser::Create(&view, nullptr);
    const QString mode = argv[1];
    const QUrl url(argv[2]);
    const int runs = std::max(1, atoi(argv[3]));
    code = mode == "blocking" ? Blocking(view, browser, images, url, runs) : Hand(view, browser, url, runs);
    browser->Detach();
    browser->Release();
  }
  OleUninitialize();
  return code;
}
