/*
 * Carries a signal from its handler to the event loop through a pipe: the handler writes a byte,
 * the notifier sees the pipe readable, and its slot empties the pipe and calls the callback. The
 * pipe is global because a signal handler gets no object to work with.
 */
#include "platform/signals/ending_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void WriteSignalByte(int) {
  const char byte = 1;
  // Only async-signal-safe work here; a full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

void SetHandlers(void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  for (int signal : kEndingSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

void BlockEndingSignals() {
  const sigset_t held = EndingSignalSet();
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

EndingSignalBridge::EndingSignalBridge(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_signalPipe[0] = g_signalPipe[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buffer[16];
    // Reads until the pipe is empty, which ends the loop only because the pipe is non-blocking.
    // Several bytes thus become one call.
    while (read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
    }
    if (onSignal_) onSignal_();
  });
  // Handlers go in before unblocking, or a held signal would take its default action and kill the
  // process.
  SetHandlers(WriteSignalByte, SA_RESTART);
  const sigset_t held = EndingSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

EndingSignalBridge::~EndingSignalBridge() {
  // Ignoring the signals first keeps the handler from writing to a closed descriptor.
  SetHandlers(SIG_IGN, 0);
  delete notifier_;
  for (int& fd : g_signalPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}
