// Turns SIGTERM, SIGINT and SIGHUP into a call on the UI thread, so that Fetchling ends through
// its normal exit path (and writes Finished) instead of being cut off.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Holds SIGTERM, SIGINT and SIGHUP back until a SignalCloser is there to take them, so that one
// arriving during start-up still ends the program through its exit path. Call first in main.
void BlockEndingSignals();

class SignalCloser final : public QObject {
 public:
  explicit SignalCloser(std::function<void()> onSignal, QObject* parent = nullptr);
  ~SignalCloser() override;

 private:
  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};
