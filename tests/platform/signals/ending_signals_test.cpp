// Ending signals reach the event loop as a call, one held back before the bridge included, and
// are ignored once the bridge is gone.
#include "platform/signals/ending_signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

// Runs the event loop until `done` or a generous limit (only a broken bridge reaches it).
template <typename Done>
bool SpinUntil(Done done) {
  QDeadlineTimer limit(10000);
  while (!done() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

TEST(EndingSignalBridge, EachSignalBecomesACallFromTheLoopAndNoneIsLostOrFatal) {
  static int argc = 1;
  static char name[] = "ending_signals_test";
  static char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  // One arriving while they are held back, before the bridge exists, is delivered later.
  BlockEndingSignals();
  ASSERT_EQ(std::raise(SIGTERM), 0);
  int calls = 0;
  {
    EndingSignalBridge bridge([&] { ++calls; });
    EXPECT_TRUE(SpinUntil([&] { return calls == 1; }));
    for (int signal : {SIGINT, SIGHUP, SIGTERM}) {
      const int before = calls;
      ASSERT_EQ(std::raise(signal), 0);
      EXPECT_TRUE(SpinUntil([&] { return calls == before + 1; })) << signal;
    }
  }
  // The bridge is gone: the program is ending, a signal now neither calls nor kills it.
  ASSERT_EQ(std::raise(SIGTERM), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 4);
}

}  // namespace
