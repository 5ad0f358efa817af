#include "platform/html/capture/script_runner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

namespace qbx::capture {
namespace {

constexpr int kPostedEventsMs = 20;

}  // namespace

bool WaitForEngine(QEventLoop& loop, QWebEnginePage& page, int timeoutMs,
                   const std::function<bool()>& answered) {
  if (answered()) return true;
  QPointer<QWebEnginePage> guard(&page);
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&page, &QObject::destroyed, &loop, &QEventLoop::quit);
  // The engine wakes its own work on this thread with posted events. A local loop entered while a
  // posted event is being delivered (a saver called from a queued call, say) at times leaves such
  // a wake-up undelivered: the engine's answer then waits until posted events are sent again, which
  // a loop left waiting for it never does, so the caller waited out its whole time-out. Sending
  // them now and then from a timer hands the answer over within a few milliseconds.
  QTimer postedEvents;
  postedEvents.setInterval(kPostedEventsMs);
  QObject::connect(&postedEvents, &QTimer::timeout, &loop,
                   [] { QCoreApplication::sendPostedEvents(); });
  timeout.start(timeoutMs);
  postedEvents.start();
  loop.exec();
  return !guard.isNull() && answered();
}

QString ScriptString(const QString& text) {
  QString out = "\"";
  for (QChar c : text) {
    switch (c.unicode()) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '<': out += "\\u003c"; break;
      case 0x2028: out += "\\u2028"; break;
      case 0x2029: out += "\\u2029"; break;
      default:
        if (c.unicode() < 0x20)
          out += QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
        else
          out += c;
    }
  }
  return out + "\"";
}

std::optional<QVariant> RunScriptAndWait(QWebEnginePage& page, const QString& script,
                                         int timeoutMs) {
  // The answer may come after we gave up; it then lands in state that outlives this call.
  struct State {
    bool answered = false;
    QVariant value;
    QEventLoop loop;
  };
  auto state = std::make_shared<State>();
  std::weak_ptr<State> weak = state;
  page.runJavaScript(script, [weak](const QVariant& value) {
    if (auto s = weak.lock()) {
      s->answered = true;
      s->value = value;
      s->loop.quit();
    }
  });
  if (!WaitForEngine(state->loop, page, timeoutMs, [&state] { return state->answered; }))
    return std::nullopt;
  return state->value;
}

void PumpEvents(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace qbx::capture
