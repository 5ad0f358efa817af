// The script bridge under the live document objects: runs a script in one frame of a live page
// and waits for the answer. Elements are named across calls by a number the page keeps in a
// registry of its frame's window, so an element object stays bound to its element.
#pragma once

#include "platform/com/com_base.h"
#include "platform/html/capture/script_runner.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>
#include <optional>
#include <vector>

namespace qbx::live {

struct LiveTarget {
  QPointer<QWebEnginePage> page;
  std::vector<int> framePath;  // indexes into window.frames, from the top window down
  int timeoutMs = 10000;
};

// An element as the frame's registry names it.
struct ElementHandle {
  int number = -1;
  QString tagName;  // upper case
};

// Runs `body` as the body of a function in which `w` is the frame's window, `d` its document,
// `el(n)` the registered element n and `reg(e)` registers an element and answers its number.
// None when the page is gone, the frame cannot be reached (another origin) or the script did not
// answer in time; a script answer of null also gives none. Statements queued with `RunLater` are
// sent ahead of it, so the script sees what they change.
std::optional<QVariant> RunInFrame(const LiveTarget& target, const QString& body);

// A value of a script's answer as RunInFrame hands it out: none for undefined or null.
std::optional<QVariant> Answered(const QVariant& value);

// Queues `statements` (in the terms of RunInFrame's body; their answer is not awaited) for the
// frame. They are sent, in the order queued, ahead of the next RunInFrame, by SendQueuedScripts,
// or at the latest when the event loop next runs. The page runs scripts in the order they are
// sent, so anything asked of it later sees what they did.
void RunLater(const LiveTarget& target, const QString& statements);
// Sends every queued statement to its page now, without waiting for an answer.
void SendQueuedScripts();

using capture::ScriptString;

// Hands the answer out as a new BSTR: E_POINTER without an out-argument, E_FAIL without an answer.
HRESULT TextResult(BSTR* out, const std::optional<QVariant>& value);
// A new BSTR over a Qt text.
BSTR NewBstr(const QString& text);

}  // namespace qbx::live
