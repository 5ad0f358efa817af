// SIGTERM, SIGINT and SIGHUP turned into a call on the thread of the event loop, so that a program
// asked to end by a signal ends through its normal exit path (what it writes at the end is
// written) instead of being cut off.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Holds the three signals back until an EndingSignalBridge is there to take them, so that one
// arriving during start-up still ends the program through its exit path. Call first in main,
// before any thread starts (threads inherit the mask).
void BlockEndingSignals();

// While it lives, each of the signals makes the event loop call `onSignal` (several arriving
// together may make one call). A signal held back by BlockEndingSignals is delivered once it is
// made. When it goes, the signals are ignored: the program is ending already. One per process.
class EndingSignalBridge final : public QObject {
 public:
  explicit EndingSignalBridge(std::function<void()> onSignal, QObject* parent = nullptr);
  ~EndingSignalBridge() override;

 private:
  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};
