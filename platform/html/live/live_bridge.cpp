/*
 * Wraps script text in a function that walks to the target's frame, then either runs it at once
 * for an answer or queues it for later. Both ways share one queue, which RunInFrame empties before
 * sending its own script. A frame out of reach and an exception in the script both come back as
 * null, hence as no answer.
 */
#include "platform/html/live/live_bridge.h"

#include "platform/html/capture/script_runner.h"

#include <QTimer>

namespace qbx::live {

namespace {

// The whole script that runs `body` in the target's frame (see RunInFrame).
QString ScriptInFrame(const LiveTarget& target, const QString& body) {
  // For framePath {1, 0} this steps to window.frames[1], then to that window's frames[0]; a
  // missing index returns null before it is used.
  QString reach = "var w = window;";
  for (int index : target.framePath)
    reach += QString("if (!w || w.frames.length <= %1) return null; w = w.frames[%1];").arg(index);
  // Reading the document of a frame from another origin throws, hence the first catch. R leads
  // from number to element and N from element to number, so registering an element twice gives the
  // same number.
  return "(function () {" + reach +
         "var d; try { d = w.document; } catch (e) { return null; }"
         "if (!d) return null;"
         "var R = w.__qbxLiveElements || (w.__qbxLiveElements = []);"
         "var N = w.__qbxLiveNumbers || (w.__qbxLiveNumbers = new Map());"
         "function el(n) { return R[n]; }"
         "function reg(e) { var k = N.get(e); if (k === undefined) { k = R.length; R.push(e); N.set(e, k); } return k; }"
         "try {" + body + "} catch (e) { return null; }"
         "})()";
}

struct QueuedStatements {
  LiveTarget target;
  QString statements;
};

// Only the UI thread uses it.
std::vector<QueuedStatements>& Queue() {
  static std::vector<QueuedStatements> queue;
  return queue;
}

}  // namespace

std::optional<QVariant> Answered(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  return value;
}

void RunLater(const LiveTarget& target, const QString& statements) {
  if (target.page.isNull()) return;
  auto& queue = Queue();
  // One timer serves a whole batch, so this test has to come before the push.
  if (queue.empty()) QTimer::singleShot(0, [] { SendQueuedScripts(); });
  // Statements for the same frame travel in one script.
  if (!queue.empty() && queue.back().target.page == target.page &&
      queue.back().target.framePath == target.framePath) {
    // Only the last entry is extended: work for frames A, B, A stays three scripts, in order.
    // Texts are joined without a separator, so each must end its own last statement.
    queue.back().statements += statements;
  } else {
    queue.push_back({target, statements});
  }
}

void SendQueuedScripts() {
  // Taken out first: sending never runs the event loop, but a statement queued meanwhile by
  // anything else goes with the next send.
  std::vector<QueuedStatements> queued;
  queued.swap(Queue());
  for (const QueuedStatements& entry : queued) {
    if (!entry.target.page.isNull())
      entry.target.page->runJavaScript(ScriptInFrame(entry.target, entry.statements + "return true;"));
  }
}

std::optional<QVariant> RunInFrame(const LiveTarget& target, const QString& body) {
  SendQueuedScripts();
  if (target.page.isNull()) return std::nullopt;
  auto value = capture::RunScriptAndWait(*target.page, ScriptInFrame(target, body), target.timeoutMs);
  if (!value) return std::nullopt;
  return Answered(*value);
}

BSTR NewBstr(const QString& text) {
  // Passing the length keeps a zero character inside the text from cutting it short.
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()),
                           static_cast<UINT>(text.size()));
}

// An empty text succeeds with an empty BSTR; E_FAIL means there was no answer, and the
// out-argument is then null.
HRESULT TextResult(BSTR* out, const std::optional<QVariant>& value) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!value) return E_FAIL;
  *out = NewBstr(value->toString());
  return S_OK;
}

}  // namespace qbx::live
