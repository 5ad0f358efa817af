/*
 * Carries mouse events from a page's script to the designers attached to that page. Attaching the
 * first designer installs the script, which writes marked console messages;
 * AnswerBridgeConsoleMessage turns them into queued events, and a zero timer then has Deliver hand
 * them out. The services object, the message handler and Deliver meet in one map keyed by page,
 * whose entry lasts until the page is destroyed. Designers may change that map while they are
 * being called, so Deliver looks its entry up afresh for each event.
 */
#include "platform/html/live/live_designers.h"

#include "platform/com/com_ptr.h"
#include "platform/html/live/live_bridge.h"
#include "platform/html/snapshot_object.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <deque>
#include <map>
#include <vector>

namespace qbx::live {
namespace {

// A marker no page can guess: the page reads it only from inside our own script's closure.
const QString& Marker() {
  // Made once per process, so the text built into an installed script still matches when its
  // messages are checked.
  static const QString marker =
      "\u0001qbx-designer:" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ":";
  return marker;
}

const char kScriptName[] = "qbx-designer-events";

// Put ahead of the page's own scripts: the console's own function is taken before a page can
// replace it, and synthetic events are left out. Buttons as the designers count them.
QString EventScript() {
  // The script can reach one document twice, by injection and by a direct run, and the window
  // property makes the second run return early. The table maps the browser's button numbers 0, 1,
  // 2 to 1, 4, 2, so pressing the right button posts "down:2" after the marker. Listening in the
  // capture phase sees an event before handlers on the elements can stop it.
  return QString(
             "(function () {"
             "  if (window.__qbxDesignerEvents) return;"
             "  Object.defineProperty(window, '__qbxDesignerEvents', {value: true});"
             "  var post = console.debug.bind(console), marker = %1;"
             "  var buttons = [1, 4, 2];"
             "  function on(type, kind) {"
             "    document.addEventListener(type, function (e) {"
             "      if (e.isTrusted) post(marker + kind + ':' + (buttons[e.button] || 0));"
             "    }, true);"
             "  }"
             "  on('mousedown', 'down'); on('mousemove', 'move'); on('mouseup', 'up');"
             "  on('mouseout', 'out');"
             "})();")
      .arg(ScriptString(Marker()));
}

class LiveEventObject final : public IHTMLEventObj {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  explicit LiveEventObject(LONG button) : button_(button) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLEventObj) {
      *object = static_cast<IHTMLEventObj*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT get_button(LONG* value) override {
    if (!value) return E_POINTER;
    *value = button_;
    return S_OK;
  }

 private:
  ~LiveEventObject() = default;
  LONG button_;
};

struct PendingEvent {
  DISPID id;
  LONG button;
};

// AddDesigner takes the reference on each pointer; RemoveDesigner or ForgetPage gives it back. The
// delivering flag is set while Deliver is working through the queue.
struct PageDesigners {
  std::vector<IHTMLEditDesigner*> designers;  // one reference each
  std::deque<PendingEvent> queue;
  bool delivering = false;
};

// Only the UI thread uses it.
std::map<QWebEnginePage*, PageDesigners>& Pages() {
  static std::map<QWebEnginePage*, PageDesigners> pages;
  return pages;
}

// Runs from the page's destroyed signal, so the pointer serves only as a key here and must not be
// dereferenced.
void ForgetPage(QWebEnginePage* page) {
  const auto it = Pages().find(page);
  if (it == Pages().end()) return;
  for (IHTMLEditDesigner* designer : it->second.designers) designer->Release();
  Pages().erase(it);
}

void InstallPageSide(QWebEnginePage* page) {
  const QString source = EventScript();
  // The script's presence also marks the destroyed handler as connected. Neither is undone when
  // designers are removed, so attaching again must not add a second one.
  if (page->scripts().find(kScriptName).isEmpty()) {
    QWebEngineScript script;
    script.setName(kScriptName);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
    QObject::connect(page, &QObject::destroyed, [page] { ForgetPage(page); });
  }
  // An inserted script takes effect only for documents created afterwards, so the current one gets
  // it directly.
  page->runJavaScript(source, QWebEngineScript::MainWorld);  // the document shown now
}

void Deliver(QWebEnginePage* page) {
  auto entry = Pages().find(page);
  // A nested call, made while a designer waits, leaves its event in the queue for the outer loop
  // to pick up.
  if (entry == Pages().end() || entry->second.delivering) return;
  entry->second.delivering = true;
  while (true) {
    entry = Pages().find(page);  // a designer's wait may have ended the page
    if (entry == Pages().end()) return;
    if (entry->second.queue.empty()) break;
    const PendingEvent event = entry->second.queue.front();
    entry->second.queue.pop_front();
    // The copy holds its own references, so a designer can remove itself or others during a call
    // without upsetting this loop. One removed midway still receives the current event.
    std::vector<ComPtr<IHTMLEditDesigner>> designers;
    for (IHTMLEditDesigner* designer : entry->second.designers)
      designers.push_back(ComPtr<IHTMLEditDesigner>::Share(designer));
    const auto object = ComPtr<IHTMLEventObj>::Adopt(new LiveEventObject(event.button));
    for (const auto& designer : designers) {
      // S_OK skips only this designer's PostHandleEvent; the next designers still see the event.
      // Any other result, a failure included, goes on to PostHandleEvent.
      if (designer->PreHandleEvent(event.id, object.Get()) == S_OK) continue;  // handled
      designer->PostHandleEvent(event.id, object.Get());
    }
  }
  // The entry is still valid here, because the loop breaks right after finding it and before
  // calling a designer.
  entry->second.delivering = false;
}

class LiveEditServices final : public IHTMLEditServices {
  QBX_COM_REFCOUNT
 public:
  explicit LiveEditServices(QWebEnginePage* page) : page_(page) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IHTMLEditServices) {
      *object = static_cast<IHTMLEditServices*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT AddDesigner(IHTMLEditDesigner* designer) override {

    if (!designer) return E_INVALIDARG;
    if (page_.isNull()) return E_FAIL;
    PageDesigners& entry = Pages()[page_.data()];
    // Adding a designer twice succeeds without a second reference, so a single RemoveDesigner
    // detaches it.
    for (IHTMLEditDesigner* known : entry.designers)
      if (known == designer) return S_OK;
    designer->AddRef();
    entry.designers.push_back(designer);
    InstallPageSide(page_.data());
    return S_OK;
  }
  HRESULT RemoveDesigner(IHTMLEditDesigner* designer) override {
    if (page_.isNull()) return E_FAIL;
    const auto it = Pages().find(page_.data());
    if (it == Pages().end()) return E_INVALIDARG;
    auto& designers = it->second.designers;
    for (auto at = designers.begin(); at != designers.end(); ++at) {
      if (*at != designer) continue;
      // Erased before the release, since Release may destroy the designer and the list must not
      // still point to it. The iterator is invalid from here on, hence the immediate return.
      designers.erase(at);
      designer->Release();
      return S_OK;
    }
    return E_INVALIDARG;
  }

 private:
  ~LiveEditServices() = default;
  // Turns null when the page is destroyed, after which both calls answer E_FAIL.
  QPointer<QWebEnginePage> page_;
};

}  // namespace

IHTMLEditServices* NewEditServices(QWebEnginePage* page) { return new LiveEditServices(page); }

// Once the marker matches the answer is true, even for a message that is malformed or has no entry
// to go to, so it stays out of the console.
bool AnswerBridgeConsoleMessage(QWebEnginePage* page, const QString& message) {
  if (!message.startsWith(Marker())) return false;
  const auto entry = Pages().find(page);
  if (entry == Pages().end()) return true;
  const QStringList fields = message.mid(Marker().size()).split(':');
  if (fields.size() != 2) return true;
  const QString& kind = fields[0];
  PendingEvent event{0, fields[1].toInt()};
  if (kind == "down") event.id = DISPID_MOUSEDOWN;
  else if (kind == "move") event.id = DISPID_MOUSEMOVE;
  else if (kind == "up") event.id = DISPID_MOUSEUP;
  else if (kind == "out") event.id = DISPID_EVMETH_ONMOUSEOUT;
  else return true;
  auto& queue = entry->second.queue;
  // Only a move at the very end of the queue is replaced: down, move, move, up becomes down, move,
  // up, so moves never cross a press or release.
  if (event.id == DISPID_MOUSEMOVE && !queue.empty() && queue.back().id == DISPID_MOUSEMOVE)
    queue.back() = event;
  else
    queue.push_back(event);
  // Not from inside the engine's call: a designer that waits for the page there would wait for
  // the engine that waits for it.
  QTimer::singleShot(0, page, [page] { Deliver(page); });
  return true;
}

}  // namespace qbx::live
