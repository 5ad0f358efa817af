/*
 * Carries a signal out of its handler into the Qt event loop through a pipe: the handler writes a
 * byte, a socket notifier sees the read end become readable, and the callback runs there as
 * ordinary code.
 */
#include "task_manager/app/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where few functions may be called; write is one of them.
extern "C" void WriteSignalByte(int) {
  const char byte = 1;
  // A full pipe already holds a pending wake-up; the result does not matter.
  [[maybe_unused]] const ssize_t ignored = write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void EndLoopOnTerminationSignals(std::function<void()> onSignal) {
  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [handler = std::move(onSignal)] {
                     char buffer[16];
                     // Emptying the pipe keeps the notifier from firing again: three signals that
                     // arrive before this point give three bytes but one call. O_NONBLOCK makes
                     // the last read return instead of waiting.
                     while (read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
                     }
                     if (handler) handler();
                   });
  struct sigaction action {};
  action.sa_handler = WriteSignalByte;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Installed last, so that the handler finds the pipe open.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}
