// Test entry for tests that drive the browser engine: one application object for all tests.
#include "platform/html/capture/browser_engine.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qbx::capture::PrepareBrowserEngine();
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
