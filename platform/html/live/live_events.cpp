/*
 * Lets a page's selection-start event call a COM handler and wait for its verdict. Installing a
 * handler gives it a token, stores it in a registry and puts a function in the page that prompts
 * with a marker and that token. The hosting page object must pass its prompts to
 * AnswerBridgePrompt, which finds the handler by token, invokes it and answers the prompt. Entries
 * are dropped when a handler is replaced, a new load starts or the page is destroyed.
 */
#include "platform/html/live/live_events.h"

#include "platform/com/com_ptr.h"
#include "platform/html/live/live_bridge.h"

#include <QHash>
#include <QObject>
#include <QWebEnginePage>

#include <map>

namespace qbx::live {
namespace {

const QString kMarker = QStringLiteral("\u0001qbx-event:");

// The page pointer is only compared, never followed, as it may belong to a page being destroyed.
// The handler pointer owns one reference, which Drop releases.
struct Registration {
  QWebEnginePage* page = nullptr;
  std::vector<int> framePath;
  IDispatch* handler = nullptr;
};

// Token -> handler. Only the UI thread uses it.
std::map<int, Registration>& Registry() {
  static std::map<int, Registration> registry;
  return registry;
}
// Tokens are not reused, so a prompt from a replaced handler finds no entry. They start at 1
// because a token text that is not a number reads as 0, which must match nothing.
int g_nextToken = 1;

void Drop(std::map<int, Registration>::iterator it) {
  if (it->second.handler) it->second.handler->Release();
  Registry().erase(it);
}

std::map<int, Registration>::iterator Find(QWebEnginePage* page, const std::vector<int>& path) {
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end(); ++it)
    if (it->second.page == page && it->second.framePath == path) return it;
  return registry.end();
}

void ForgetPage(QWebEnginePage* page) {
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end();) {
    // Taken before Drop, which erases the entry and makes its iterator invalid; the other
    // iterators of a map stay valid.
    auto next = std::next(it);
    if (it->second.page == page) Drop(it);
    it = next;
  }
}

}  // namespace

bool SetSelectStartHandler(QWebEnginePage* page, const std::vector<int>& framePath,
                           const VARIANT& handler) {
  if (!page) return false;
  const bool install = handler.vt == VT_DISPATCH && handler.pdispVal;
  QString script = "d.onselectstart = null; return true;";
  int token = 0;
  if (install) {
    token = g_nextToken++;
    // prompt blocks the page's script until it is answered, which is what makes the callback
    // synchronous. Any answer but 'cancel', including a dismissed prompt, lets the selection
    // start.
    script = QString("d.onselectstart = function () {"
                     "  return w.prompt(%1) !== 'cancel'; };"
                     "return true;")
                 .arg(ScriptString(kMarker + QString::number(token)));
  }
  // The page side goes first: if the frame cannot be reached, the registry is untouched and the
  // earlier handler stays registered.
  if (!RunInFrame({page, framePath, 10000}, script)) return false;
  auto old = Find(page, framePath);
  if (old != Registry().end()) Drop(old);
  if (install) {
    handler.pdispVal->AddRef();
    Registry()[token] = {page, framePath, handler.pdispVal};
    // One connection per page is enough; a second one only repeats the cleanup.
    if (!page->property("qbxEventsWatched").toBool()) {
      page->setProperty("qbxEventsWatched", true);
      // By the time destroyed is sent the page is no longer a complete object, so the cleanup uses
      // its address only as a key.
      QObject::connect(page, &QObject::destroyed, [page] { ForgetPage(page); });
      // A new document starts without handlers, as the old one's went with it.
      QObject::connect(page, &QWebEnginePage::loadStarted, page, [page] { ForgetPage(page); });
    }
  }
  return true;
}

void GetSelectStartHandler(QWebEnginePage* page, const std::vector<int>& framePath, VARIANT* handler) {
  VariantInit(handler);
  auto it = Find(page, framePath);
  if (it == Registry().end()) return;
  handler->vt = VT_DISPATCH;
  handler->pdispVal = it->second.handler;
  handler->pdispVal->AddRef();
}

bool AnswerBridgePrompt(QWebEnginePage* page, const QString& message, QString* result) {
  if (!message.startsWith(kMarker)) return false;
  if (result) result->clear();
  const auto it = Registry().find(message.mid(kMarker.size()).toInt());
  // The prompt carried the marker, so it is still claimed, with an empty answer, when its token is
  // unknown or belongs to another page. Returning false would show the marker text to the user.
  if (it == Registry().end() || it->second.page != page) return true;
  // A reference of our own: the handler may replace itself while it runs.
  const auto handler = ComPtr<IDispatch>::Share(it->second.handler);
  VARIANT answer;
  VariantInit(&answer);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  const IID noInterface{};
  handler->Invoke(DISPID_VALUE, noInterface, 0, 1 /* DISPATCH_METHOD */, &none, &answer, nullptr,
                  nullptr);
  // Only an explicit VT_BOOL false cancels. A handler that fails or sets no result leaves the
  // VARIANT empty, and the event goes on.
  const bool cancelled = answer.vt == VT_BOOL && answer.boolVal == VARIANT_FALSE;
  VariantClear(&answer);
  if (result) *result = cancelled ? "cancel" : "";
  return true;
}

}  // namespace qbx::live
