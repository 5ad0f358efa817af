// The main of every end-to-end test program: the tests spin a Qt event loop (the local HTTP
// server, the processes they start), so a core application is there before any test runs.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
