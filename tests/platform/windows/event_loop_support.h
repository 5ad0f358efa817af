// A Qt application for tests that need an event loop, and a wait that runs the loop until a
// condition holds (with a generous deadline, so a fault fails the test instead of hanging it).
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include <QCoreApplication>

inline QCoreApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app =
      QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *app;
}

inline bool RunEventsUntil(const std::function<bool()>& condition, int deadlineMs = 15000) {
  TestApplication();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline void RunEventsFor(int milliseconds) {
  TestApplication();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
