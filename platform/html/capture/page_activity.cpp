/*
 * Injects a script that keeps counters of the page's activity in window.__qbxActivity, and asks
 * for them from outside until the page is quiet. The watching script creates and updates that
 * object, the settle and scrolling queries read it, and the scroll-through script marks it as
 * scrolled. PageSettler polls on one timer and gives up on another; both lead to Settle, which
 * calls back once per Start. WatchPageActivity has to run before the navigation, because its
 * script enters a document only at its creation.
 */
#include "platform/html/capture/page_activity.h"

#include "platform/html/capture/script_runner.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <utility>

namespace qbx::capture {
namespace {

constexpr char kScriptName[] = "qbx-page-activity";
constexpr int kPollMs = 50;

// In the page's own world, since it must see the page's own calls. Hidden from enumeration; the
// wrapped functions behave as the originals.
const char kWatchScript[] = R"JS(
(function () {
  if (window.__qbxActivity) return;
  var state = { requests: 0, timers: 0, last: performance.now(), scrolling: false, scrolled: false };
  Object.defineProperty(window, '__qbxActivity', { value: state, enumerable: false });
  function touch() { state.last = performance.now(); }

  var shortTimers = new Set();
  var setTimer = window.setTimeout, clearTimer = window.clearTimeout;
  window.setTimeout = function (callback, delay) {
    if (typeof callback !== 'function' || (Number(delay) || 0) > 1000)
      return setTimer.apply(this, arguments);
    var args = Array.prototype.slice.call(arguments), id;
    args[0] = function () {
      shortTimers.delete(id); state.timers = shortTimers.size; touch();
      return callback.apply(this, arguments);
    };
    id = setTimer.apply(this, args);
    shortTimers.add(id); state.timers = shortTimers.size;
    return id;
  };
  window.clearTimeout = function (id) {
    if (shortTimers.delete(id)) { state.timers = shortTimers.size; touch(); }
    return clearTimer.apply(this, arguments);
  };

  function started() {
    state.requests++; touch();
    var finished = false;
    return function () { if (!finished) { finished = true; state.requests--; touch(); } };
  }
  if (window.fetch) {
    var fetchFirst = window.fetch;
    window.fetch = function () {
      var done = started();
      try {
        var answer = fetchFirst.apply(this, arguments);
        answer.then(done, done);
        return answer;
      } catch (e) { done(); throw e; }
    };
  }
  var send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.send = function () {
    var done = started();
    this.addEventListener('loadend', done);
    try { return send.apply(this, arguments); } catch (e) { done(); throw e; }
  };

  // Every resource the page loads stays in its timeline, also past the timeline's usual 250
  // entries (the capture stores only the web fonts the page actually loaded).
  if (performance.setResourceTimingBufferSize) performance.setResourceTimingBufferSize(1000000);

  new MutationObserver(touch).observe(document, {
    childList: true, subtree: true, attributes: true, characterData: true });

  if (window.IntersectionObserver) {
    var observe = IntersectionObserver.prototype.observe;
    IntersectionObserver.prototype.observe = function () {
      state.scrolling = true;
      return observe.apply(this, arguments);
    };
  }
  var listen = EventTarget.prototype.addEventListener;
  EventTarget.prototype.addEventListener = function (type) {
    if (type === 'scroll' || type === 'wheel') state.scrolling = true;
    return listen.apply(this, arguments);
  };
})();
)JS";

// [settled, watched] for a quiet time given in milliseconds.
const char kSettledQuery[] = R"JS(
(function (quiet) {
  var s = window.__qbxActivity;
  if (!s) return [document.readyState === 'complete', false];
  return [document.readyState === 'complete' && s.requests === 0 && s.timers === 0 &&
          performance.now() - s.last >= quiet, true];
})(%1)
)JS";

// Scrolls a page with something that waits for scrolling through once, a screen at a time, from
// the page's own timers (counted as its activity, so the page settles only after the trip and what
// it loaded), and back to the top.
const char kScrollThroughScript[] = R"JS(
(function () {
  var s = window.__qbxActivity;
  if (!s || !(s.scrolling || window.onscroll || document.onscroll)) return false;
  var height = document.documentElement.scrollHeight, step = Math.max(100, window.innerHeight * 0.9);
  if (window.innerHeight <= 0 || height <= window.innerHeight) return false;
  var y = 0, steps = 0;
  s.scrolled = true;
  (function next() {
    y += step;
    if (y >= height + step || ++steps > 60) { window.scrollTo(0, 0); return; }
    window.scrollTo(0, y);
    window.setTimeout(next, 80);
  })();
  return true;
})()
)JS";

// The scroll-through script sets `scrolled` only when the page is taller than its window, so a
// short page with a scroll listener keeps answering true.
const char kScrollingQuery[] = R"JS(
(function () {
  var s = window.__qbxActivity;
  return !s || (!s.scrolled && (s.scrolling || !!window.onscroll || !!document.onscroll));
})()
)JS";

}  // namespace

void WatchPageActivity(QWebEnginePage& page) {
  for (const QWebEngineScript& old : page.scripts().find(kScriptName)) page.scripts().remove(old);
  QWebEngineScript script;
  script.setName(kScriptName);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  // Requests and timers of frames are therefore not counted; the top document alone decides.
  script.setRunsOnSubFrames(false);
  script.setSourceCode(kWatchScript);
  page.scripts().insert(script);
}

// Starts nothing by itself: Start has to be called. The page is held by a guarded pointer, since
// it may be deleted while the settler still polls.
PageSettler::PageSettler(QWebEnginePage& page, std::function<void()> settled, int quietMs,
                         int limitMs)
    : page_(&page), settled_(std::move(settled)), quietMs_(quietMs), limitMs_(limitMs) {
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &PageSettler::Poll);
  limit_.setSingleShot(true);
  limit_.setInterval(limitMs_);
  connect(&limit_, &QTimer::timeout, this, &PageSettler::Settle);
}

void PageSettler::Start() {
  done_ = false;
  asking_ = false;
  // The limit runs from here and so covers the scroll trip too: at most 60 steps of 80 ms make
  // 4800 ms, within the default 5000 ms.
  limit_.start();
  poll_.start();
  // Must run in the main world, where the state object and the wrapped setTimeout live. Its
  // pending timer then counts as activity, which keeps a poll from settling the page halfway down.
  if (!page_.isNull()) page_->runJavaScript(kScrollThroughScript, QWebEngineScript::MainWorld);
}

// Asked without waiting: the answer comes back to the main loop, and a page busy in a script
// simply answers later (or the limit comes first).
void PageSettler::Poll() {
  // One question at a time: ticks are dropped until the last answer is in, so a busy page does not
  // collect a queue of them.
  if (done_ || asking_) return;
  // A deleted page cannot answer any more, so the callback is made now rather than at the limit.
  if (page_.isNull()) return Settle();
  asking_ = true;
  // The answer can arrive after the settler is gone; the guarded pointer is then null, where a
  // captured `this` would dangle.
  QPointer<PageSettler> self(this);
  page_->runJavaScript(QString(kSettledQuery).arg(quietMs_), QWebEngineScript::MainWorld,
                       [self](const QVariant& answer) {
                         if (self.isNull()) return;
                         self->asking_ = false;
                         const QVariantList values = answer.toList();
                         // A failed script gives no list, so it counts as not settled and the next
                         // tick asks again.
                         if (values.size() == 2 && values[0].toBool()) self->Settle();
                       });
}

void PageSettler::Settle() {
  if (done_) return;
  done_ = true;
  poll_.stop();
  limit_.stop();
  // Comes last, after the flag and the timers are set, so that a callback may call Start again.
  if (settled_) settled_();
}

bool WaitsForScrolling(QWebEnginePage& page) {
  const auto answer = RunScriptAndWait(page, kScrollingQuery);
  // No answer counts as true, the same as a page that is not watched.
  return !answer || answer->toBool();
}

}  // namespace qbx::capture
