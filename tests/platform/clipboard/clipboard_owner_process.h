// The clipboard owner (clipboard_owner.cpp) as a process of its own, driven line by line. While
// it works on a command this process's event loop keeps running, so a watcher here sees the
// changes as they come.
#pragma once

#include "tests/platform/windows/event_loop_support.h"

#include <QProcess>

#include <string>

class ClipboardOwnerProcess final {
 public:
  explicit ClipboardOwnerProcess(const char* program) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QString::fromUtf8(program), {});
    started_ = process_.waitForStarted(10000);
  }
  ~ClipboardOwnerProcess() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(1000);
  }
  bool Started() const { return started_; }

  // Sends one command and answers its reply line ("" when none came within `deadlineMs`).
  std::string Command(const std::string& line, int deadlineMs = 20000) {
    process_.write((line + "\n").c_str());
    if (!RunEventsUntil([this] { return process_.canReadLine(); }, deadlineMs)) return {};
    return process_.readLine().trimmed().toStdString();
  }

 private:
  QProcess process_;
  bool started_ = false;
};
