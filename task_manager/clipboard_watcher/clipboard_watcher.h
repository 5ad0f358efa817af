// The drop window's member of the clipboard viewer chain: each change of the clipboard is read
// and, as the [ViewClipboard] settings (read afresh every time) ask, becomes a link task, a text
// task or an HTML task. Content equal to the last one examined is skipped, so copying A, B, A
// collects A twice and B once, and a change that brings nothing new (another program taking the
// same text) collects nothing.
//
// The clipboard is read once the notices at hand are handled: a burst of changes queued together
// is one read of the content that is there by then (on X, only the current owner can be read; an
// owner replaced before the read is gone for every reader), so a flood of copies costs one read
// and never holds the UI thread for each of them.
#pragma once

#include "platform/win_types.h"
#include "shared_capture/content_queue/content_queue.h"
#include "task_manager/clipboard_watcher/clipboard_content.h"

#include <QObject>

#include <memory>
#include <string>

class SystemWindow;

class ClipboardWatcher final {
 public:
  // `settingsFile`: where [ViewClipboard] is read; `handOver` takes the tasks made.
  ClipboardWatcher(std::string settingsFile, TaskHandOver handOver);
  ~ClipboardWatcher();
  ClipboardWatcher(const ClipboardWatcher&) = delete;
  ClipboardWatcher& operator=(const ClipboardWatcher&) = delete;

  // Adds the handlers of WM_DRAWCLIPBOARD and WM_CHANGECBCHAIN to the window's table.
  void AddMessageHandlers(SystemWindow& window);
  // Joins the chain without collecting what is on the clipboard now: the notice the join sends
  // is not read, and both flags are written as 0 around it and back after.
  void Join(HWND window);
  // Leaves the chain (once; also when the watcher goes).
  void Leave();

  // Passes the notice on and has the clipboard read once the notices at hand are handled.
  void OnDrawClipboard();
  // Reads the clipboard and collects what the settings ask for.
  void CollectClipboard();
  void OnChangeChain(HWND leaving, HWND after);

  HWND NextViewer() const { return next_; }
  const std::string& LastText() const { return lastText_; }

 private:
  std::string settingsFile_;
  TaskHandOver handOver_;
  UINT htmlFormat_;
  HWND window_ = nullptr;
  HWND next_ = nullptr;
  std::string lastText_;
  bool joining_ = false;
  bool readPending_ = false;
  QObject context_;  // the deferred read ends with the watcher
};

// The drop window's one line: a watcher with its handlers in the window's table, in the chain.
std::unique_ptr<ClipboardWatcher> AttachClipboardWatcher(SystemWindow& window,
                                                         std::string settingsFile,
                                                         TaskHandOver handOver);
