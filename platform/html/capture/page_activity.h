// Watches what a page's scripts are still doing, so that it is captured once it has settled and
// scrolled through only when it has something that scrolling loads.
//
// `WatchPageActivity` puts a small script into every document the page loads, ahead of the
// page's own scripts. It counts the requests the page's scripts have under way (fetch and
// XMLHttpRequest) and their pending short timers (setTimeout up to 1 s), notes the time of the
// last change to the document or to those counts, and notes whether anything of the page waits
// for scrolling (an IntersectionObserver, or a scroll or wheel listener).
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWebEnginePage;

namespace qbx::capture {

void WatchPageActivity(QWebEnginePage& page);

// Starts by scrolling a page that waits for scrolling through once and back to the top (from the
// page's own timers, so that its observers and scroll listeners run as for a reader); answers,
// from the main event loop, once that is done, the page's document has been loaded, none of its
// scripts' requests or short timers are pending and its document has not changed for `quietMs`;
// or once `limitMs` have passed, whatever the page is doing (a page that keeps changing itself).
// A page that is not watched (or does not answer) settles at the limit or when it answers.
class PageSettler final : public QObject {
 public:
  static constexpr int kQuietMs = 150;
  static constexpr int kLimitMs = 5000;

  PageSettler(QWebEnginePage& page, std::function<void()> settled, int quietMs = kQuietMs,
              int limitMs = kLimitMs);
  void Start();

 private:
  void Poll();
  void Settle();

  QPointer<QWebEnginePage> page_;
  std::function<void()> settled_;
  int quietMs_;
  int limitMs_;
  QTimer poll_;
  QTimer limit_;
  bool asking_ = false;
  bool done_ = false;
};

// Whether the page has anything that scrolling loads and has not been scrolled through by a
// PageSettler yet; true for a page that is not watched.
bool WaitsForScrolling(QWebEnginePage& page);

}  // namespace qbx::capture
