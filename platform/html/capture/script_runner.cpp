#include "platform/html/capture/script_runner.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

namespace qbx::capture {

std::optional<QVariant> RunScriptAndWait(QWebEnginePage& page, const QString& script,
                                         int timeoutMs) {
  // The answer may come after we gave up; it then lands in state that outlives this call.
  struct State {
    bool answered = false;
    QVariant value;
    QEventLoop loop;
  };
  auto state = std::make_shared<State>();
  QPointer<QWebEnginePage> guard(&page);
  std::weak_ptr<State> weak = state;
  page.runJavaScript(script, [weak](const QVariant& value) {
    if (auto s = weak.lock()) {
      s->answered = true;
      s->value = value;
      s->loop.quit();
    }
  });
  if (!state->answered) {
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &state->loop, &QEventLoop::quit);
    QObject::connect(&page, &QObject::destroyed, &state->loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    state->loop.exec();
  }
  if (!state->answered || guard.isNull()) return std::nullopt;
  return state->value;
}

void PumpEvents(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace qbx::capture
