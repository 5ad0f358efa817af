/*
 * Carries a signal from its handler to an ordinary callback. The handler writes one byte to a
 * socket pair, and a QSocketNotifier on the other end runs the callback from the event loop. The
 * pair and the handlers belong to the whole process, so one SignalCloser may exist at a time.
 */
#include "page_fetcher/signal_closer.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int) {
  const char byte = 1;
  // Only async-signal-safe work here; a full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

}  // namespace

SignalCloser::SignalCloser(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  // A full buffer must not stall the thread that the handler interrupted.
  fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
  notifier_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buffer[16];
    // One read takes up to 16 queued bytes, so signals in quick succession may bring a single
    // call.
    [[maybe_unused]] const ssize_t got = read(g_signalPipe[0], buffer, sizeof buffer);
    if (onSignal_) onSignal_();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
  // A signal that came while they were held back (BlockEndingSignals) is delivered now.
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kSignals) sigaddset(&held, signal);
  pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

// The mask is the calling thread's, and threads it starts later inherit it.
void BlockEndingSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kSignals) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

SignalCloser::~SignalCloser() {
  // The handlers are replaced before the descriptors close; otherwise a late signal would write to
  // a closed or reused number.
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;  // the program is ending: let it finish writing Finished
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
  delete notifier_;
  for (int& fd : g_signalPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}
