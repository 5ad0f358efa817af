/*
 * Answers the IHTMLDocument and IHTMLWindow interfaces for a page loaded in Qt WebEngine by
 * running short scripts in one of its frames. Documents and windows hold the same kind of target,
 * a page plus a path of frame indexes, and create each other from it; going down into a frame
 * appends an index to a copy of the path. Most getters ask the page afresh, while the resource
 * capture is made once per document and kept. The snapshot functions at the end walk the same
 * frame paths, but copy everything into plain data that no longer needs the page.
 */
#include "platform/html/live/live_document.h"

#include "platform/com/com_ptr.h"
#include "platform/html/capture/page_capturer.h"
#include "platform/html/capture/page_load.h"
#include "platform/html/live/live_bridge.h"
#include "platform/html/live/live_designers.h"
#include "platform/html/live/live_elements.h"
#include "platform/html/live/live_events.h"
#include "platform/html/shared_objects.h"
#include "platform/html/snapshot_object.h"

#include <QWebEngineView>

#include <optional>

namespace qbx::live {
namespace {

// The page captured for readers that look resources up by their web address: every reference
// absolute, style elements inline, frames named by their address, no srcset.
std::optional<capture::PageArchive> CaptureForReaders(QWebEnginePage& page) {
  // The steps below edit the archive in place, so a failed capture has to leave before them.
  // Callers get either a fully rewritten archive or nothing.
  auto archive = capture::CapturePage(page);
  if (!archive) return std::nullopt;
  capture::MakeReferencesAbsolute(*archive);
  capture::InlineStyleElements(*archive);
  capture::NameFramesByAddress(*archive);
  capture::DropSourceSets(*archive);
  return archive;
}

std::vector<PageResource> ResourcesOf(const capture::PageArchive& archive) {
  std::vector<PageResource> resources;
  for (const capture::ArchivedResource& resource : archive.resources)
    resources.push_back(
        {resource.url.toStdString(), resource.mimeType.toStdString(), resource.bytes.toStdString()});
  return resources;
}

// Answers a pair, the selection's markup and then its plain text, and two empty strings when
// nothing is selected. cloneContents copies the selected nodes into a detached div, so the page
// itself is not changed. SnapshotOfFrame wraps this text in a function of its own and reads both
// entries, so every path has to return a two-entry array.
const char kSelectionScript[] =
    "var s = w.getSelection();"
    "if (!s || s.rangeCount === 0 || s.isCollapsed) return ['', ''];"
    "var box = d.createElement('div');"
    "for (var i = 0; i < s.rangeCount; i++) box.appendChild(s.getRangeAt(i).cloneContents());"
    "return [box.innerHTML, s.toString()];";

// The whole page's markup as the document holds it now, with its doctype.
const char kMarkupScript[] =
    "var t = d.doctype, head = '';"
    "if (t) head = '<!DOCTYPE ' + t.name + (t.publicId ? ' PUBLIC \"' + t.publicId + '\"' : '')"
    "  + (t.systemId ? ' \"' + t.systemId + '\"' : '') + '>\\n';"
    "return head + (d.documentElement ? d.documentElement.outerHTML : '');";

class LiveDocument;

// Serves both as a window and as the collection of its child frames. It keeps no page state
// besides the target, so a window handed out earlier sees later changes in the page.
class LiveWindow final : public IHTMLWindow2, public IHTMLWindow3 {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  explicit LiveWindow(LiveTarget target) : target_(std::move(target)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    return QueryWindowInterface(this, riid, object);
  }
  HRESULT item(VARIANT* index, VARIANT* result) override;
  HRESULT get_length(LONG* length) override {
    if (!length) return E_POINTER;
    *length = 0;
    const auto answer = RunInFrame(target_, "return w.frames.length;");
    if (!answer) return E_FAIL;
    *length = answer->toInt();
    return S_OK;
  }
  // The window is its own frames collection, so the caller gets another reference to this same
  // object and no script is run.
  HRESULT get_frames(IHTMLFramesCollection2** frames) override {
    if (!frames) return E_POINTER;
    AddRef();
    *frames = static_cast<IHTMLWindow2*>(this);
    return S_OK;
  }
  HRESULT get_document(IHTMLDocument2** document) override;
  HRESULT get_screenLeft(LONG* value) override { return ScreenCoordinate(0, value); }
  HRESULT get_screenTop(LONG* value) override { return ScreenCoordinate(1, value); }

 private:
  // Private so that the object can only go away through its reference count, never by a plain
  // delete or as a local variable.
  ~LiveWindow() = default;
  // Where the frame's content lies on the screen: the page area's position (the script's own
  // screenX and screenY name the top-level window's), plus the places of the frame elements it
  // lies in. A page without a view answers the script's window position.
  HRESULT ScreenCoordinate(int axis, LONG* value) {
    if (!value) return E_POINTER;
    *value = 0;
    QWebEngineView* view = target_.page.isNull() ? nullptr : QWebEngineView::forPage(target_.page);
    if (!view) {
      const auto answer = RunInFrame(target_, axis == 0 ? "return w.screenX;" : "return w.screenY;");
      if (!answer) return E_FAIL;
      *value = answer->toInt();
      return S_OK;
    }
    // The widget maps its top left corner to the screen; the script below only has to add the
    // distance from there to the frame's content.
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    LONG offset = 0;
    // The top-level frame starts at the view's own corner, so an empty path needs no script and
    // the offset stays 0.
    if (!target_.framePath.empty()) {
      // Climbs from this frame to the top one, adding each frame element's position in its parent
      // and the width of its border. With the view at x 100, a frame element at left 20 and a
      // border of 2, the result is 100 + 22 = 122.
      const auto answer = RunInFrame(
          target_, "var x = 0, y = 0, f = w;"
                   "while (f !== f.parent) { var e = f.frameElement; if (!e) return null;"
                   "  var r = e.getBoundingClientRect(); x += r.left + e.clientLeft;"
                   "  y += r.top + e.clientTop; f = f.parent; }"
                   "return [Math.round(x), Math.round(y)];");
      if (!answer) return E_FAIL;
      const QVariantList place = answer->toList();
      // A parent that hides its frame element makes the script return null, which has no two
      // entries; the call then fails rather than give a position that lacks some of the outer
      // frames.
      if (place.size() != 2) return E_FAIL;
      // The script's pair is ordered like the axis argument: 0 is x and 1 is y.
      offset = place[axis].toInt();
    }
    *value = (axis == 0 ? origin.x() : origin.y()) + offset;
    return S_OK;
  }
  LiveTarget target_;
};

// The document of one frame. A document for an inner frame is the same class with a non-empty
// path, but it does not offer the edit services or the page capture.
class LiveDocument final : public IHTMLDocument2,
                           public IHTMLDocument3,
                           public IHTMLDocument5,
                           public IServiceProvider,
                           public IPageContent {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  explicit LiveDocument(LiveTarget target) : target_(std::move(target)) {}

  // Each interface is a separate base with its own pointer, hence the cast per branch. IUnknown
  // has to give the same pointer on every query, because COM callers compare it to tell whether
  // two interfaces belong to one object.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLDocument2) {
      *object = static_cast<IHTMLDocument2*>(this);
    } else if (riid == IID_IHTMLDocument3) {
      *object = static_cast<IHTMLDocument3*>(this);
    } else if (riid == IID_IHTMLDocument5) {
      *object = static_cast<IHTMLDocument5*>(this);
    } else if (riid == IID_IServiceProvider && target_.framePath.empty()) {
      // The edit services: designers see the top document's events.
      *object = static_cast<IServiceProvider*>(this);
    } else if (riid == IID_IPageContent && target_.framePath.empty()) {
      // Only the page as a whole can be captured; its frames are part of it.
      *object = static_cast<IPageContent*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

  // The element list is taken at this moment as registry numbers with tag names. Elements added to
  // the page later are not in the returned collection; ask again to see them.
  HRESULT get_all(IHTMLElementCollection** all) override {
    if (!all) return E_POINTER;
    *all = nullptr;
    const auto answer = RunInFrame(target_, HandlesOf("d.getElementsByTagName('*')"));
    if (!answer) return E_FAIL;
    *all = new LiveCollection(target_, ReadHandles(*answer));
    return S_OK;
  }
  HRESULT get_body(IHTMLElement** body) override {
    if (!body) return E_POINTER;
    *body = nullptr;
    // Wraps the single element as a list of one pair so that ReadHandles can read it. An empty
    // list means the document has no body and gives S_FALSE, while a script without an answer
    // gives E_FAIL.
    const auto answer = RunInFrame(target_, "return d.body ? [[reg(d.body), d.body.tagName.toUpperCase()]] : [];");
    if (!answer) return E_FAIL;
    const auto handles = ReadHandles(*answer);
    if (handles.empty()) return S_FALSE;
    *body = new LiveElement(target_, handles.front());
    return S_OK;
  }
  HRESULT get_documentElement(IHTMLElement** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    const auto answer = RunInFrame(
        target_, "var e = d.documentElement; return e ? [[reg(e), e.tagName.toUpperCase()]] : [];");
    if (!answer) return E_FAIL;
    const auto handles = ReadHandles(*answer);
    if (handles.empty()) return S_FALSE;
    *element = new LiveElement(target_, handles.front());
    return S_OK;
  }
  HRESULT get_compatMode(BSTR* value) override {
    return TextResult(value, RunInFrame(target_, "return d.compatMode;"));
  }
  HRESULT QueryService(REFGUID service, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (service != SID_SHTMLEditServices || target_.page.isNull()) return E_NOINTERFACE;
    // Adopt takes over the reference that came with the new object, and QueryInterface adds the
    // caller's own. When the local pointer goes out of scope, the object lives on only if the
    // query succeeded.
    const auto services = ComPtr<IHTMLEditServices>::Adopt(NewEditServices(target_.page.data()));
    return services->QueryInterface(riid, object);
  }
  HRESULT get_title(BSTR* value) override { return TextResult(value, RunInFrame(target_, "return d.title;")); }
  HRESULT get_URL(BSTR* value) override { return TextResult(value, RunInFrame(target_, "return d.URL;")); }
  HRESULT get_charset(BSTR* value) override {
    return TextResult(value, RunInFrame(target_, "return d.characterSet;"));
  }
  HRESULT get_selection(IHTMLSelectionObject** selection) override {
    if (!selection) return E_POINTER;
    *selection = nullptr;
    // The script runs even when nothing is selected and then gives two empty strings, so the
    // caller still receives a selection object.
    const auto answer = RunInFrame(target_, kSelectionScript);
    if (!answer) return E_FAIL;
    const QVariantList parts = answer->toList();
    if (parts.size() != 2) return E_FAIL;
    // Read once, when it is asked for, and kept with its range.
    *selection = NewHeldSelection(parts[0].toString().toStdString(), parts[1].toString().toStdString());
    return S_OK;
  }
  HRESULT get_frames(IHTMLFramesCollection2** frames) override {
    if (!frames) return E_POINTER;
    *frames = nullptr;
    // A probe whose value does not matter: it only shows that the frame can be reached, so that
    // the caller gets an error now and not a window whose calls all fail.
    if (!RunInFrame(target_, "return true;")) return E_FAIL;
    *frames = static_cast<IHTMLWindow2*>(new LiveWindow(target_));
    return S_OK;
  }
  HRESULT get_parentWindow(IHTMLWindow2** window) override {
    if (!window) return E_POINTER;
    *window = nullptr;
    if (!RunInFrame(target_, "return true;")) return E_FAIL;
    *window = new LiveWindow(target_);
    return S_OK;
  }
  // The page calls the handler back through AnswerBridgePrompt (live_events.h).
  HRESULT put_onselectstart(VARIANT handler) override {
    return SetSelectStartHandler(target_.page, target_.framePath, handler) ? S_OK : E_FAIL;
  }
  HRESULT get_onselectstart(VARIANT* handler) override {
    if (!handler) return E_POINTER;
    // The VARIANT is initialised, not cleared, so a value the caller left in it is overwritten
    // without being released.
    GetSelectStartHandler(target_.page, target_.framePath, handler);
    return S_OK;
  }

  HRESULT GetDocumentMarkup(std::string* markup) override {
    if (!markup) return E_POINTER;
    if (!EnsureCaptured()) return E_FAIL;
    *markup = captured_->markup.toStdString();
    return S_OK;
  }
  HRESULT GetResources(std::vector<PageResource>* resources) override {
    if (!resources) return E_POINTER;
    if (!EnsureCaptured()) return E_FAIL;
    *resources = ResourcesOf(*captured_);
    return S_OK;
  }
  // A page with no recorded load answers S_OK with status 0; E_FAIL is kept for a page that is
  // gone.
  HRESULT GetResponseStatus(LONG* status) override {
    if (!status) return E_POINTER;
    *status = 0;
    if (target_.page.isNull()) return E_FAIL;
    if (const auto load = capture::LastPageLoad(*target_.page)) *status = load->httpStatus;
    return S_OK;
  }

 private:
  // One capture per document object; frame documents are listed under the address they were
  // loaded from (where the address is unique), so that a reader that also walks the frames finds
  // each of them once.
  // A capture that failed is not tried again for the markup after the resources (or the other way
  // round): it failed for the document, and each try may take the capture's whole time-out.
  bool EnsureCaptured() {
    // Checked before the page pointer, so markup and resources that were captured once can still
    // be read after the page has been destroyed.
    if (captured_) return true;
    if (captureFailed_ || target_.page.isNull()) return false;
    captured_ = CaptureForReaders(*target_.page);
    captureFailed_ = !captured_.has_value();
    return captured_.has_value();
  }

  LiveTarget target_;
  // Filled at most once and never refreshed, which keeps the markup and the resources from the
  // same moment. A caller that wants the page's later state needs a new document object.
  std::optional<capture::PageArchive> captured_;
  bool captureFailed_ = false;
};

// Accepts a position (VT_I4) or a frame's name or id (VT_BSTR). Any other type leaves the position
// at -1 and ends in E_INVALIDARG, as does a name that is not found.
HRESULT LiveWindow::item(VARIANT* index, VARIANT* result) {
  if (!index || !result) return E_POINTER;
  VariantInit(result);
  int at = -1;
  if (index->vt == VT_I4) {
    at = index->lVal;
  } else if (index->vt == VT_BSTR) {
    const auto answer = RunInFrame(
        target_, QString("var want = %1;"
                         "for (var i = 0; i < w.frames.length; i++) {"
                         "  var f = w.frames[i].frameElement;"
                         "  try { if (f && (f.name === want || f.id === want)) return i; } catch (e) {} }"
                         "return -1;")
                     .arg(ScriptString(QString::fromUtf16(index->bstrVal ? index->bstrVal : u""))));
    // Without an answer the name counts as not found.
    at = answer ? answer->toInt() : -1;
  }
  // The count is asked anew, since frames may have come or gone. With two frames, positions 0 and
  // 1 pass and 2 is refused.
  LONG length = 0;
  if (at < 0 || FAILED(get_length(&length)) || at >= length) return E_INVALIDARG;
  // Extends a copy, so this window keeps its own place: from path {0}, item 2 gives a window with
  // path {0, 2}.
  LiveTarget frame = target_;
  frame.framePath.push_back(at);
  result->vt = VT_DISPATCH;
  result->pdispVal = static_cast<IHTMLWindow2*>(new LiveWindow(frame));
  return S_OK;
}

HRESULT LiveWindow::get_document(IHTMLDocument2** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  // A frame of another origin cannot be reached by script.
  if (!RunInFrame(target_, "return true;")) return E_FAIL;
  *document = new LiveDocument(target_);
  return S_OK;
}

// Reads a frame and, by recursion, the frames inside it. A frame that cannot be read comes back
// with an empty address, which is how the caller one level up knows to leave it out.
DocumentSnapshot SnapshotOfFrame(const LiveTarget& target, int depth) {
  DocumentSnapshot snapshot;
  // One script fetches everything, so address, markup and selection belong to the same moment.
  // Each script text is wrapped in a function because it ends in a return statement and declares
  // variables of its own. The array's order is what the field indexes below rely on.
  const auto answer = RunInFrame(
      target, QString("var sel = (function () {") + kSelectionScript + "})();"
              "var markup = (function () {" + kMarkupScript + "})();"
              "return [d.URL, d.title, d.characterSet, markup, sel[0], sel[1], w.frames.length];");
  if (!answer) return snapshot;
  const QVariantList fields = answer->toList();
  if (fields.size() != 7) return snapshot;
  snapshot.url = fields[0].toString().toStdString();
  snapshot.title = fields[1].toString().toStdString();
  snapshot.charset = fields[2].toString().toStdString();
  snapshot.markup = fields[3].toString().toStdString();
  snapshot.selectionHtml = fields[4].toString().toStdString();
  snapshot.selectionText = fields[5].toString().toStdString();
  // Bounds the recursion. The top page is depth 0, so frames down to depth 8 are still read, but
  // their own child frames are not.
  if (depth >= 8) return snapshot;
  for (int i = 0; i < fields[6].toInt(); ++i) {
    LiveTarget frame = target;
    frame.framePath.push_back(i);
    DocumentSnapshot child = SnapshotOfFrame(frame, depth + 1);
    // Skipped frames leave no gap, so a position in this list can differ from the frame's index in
    // the page: if frame 0 cannot be read, frame 1 becomes the first entry.
    if (!child.url.empty()) snapshot.frames.push_back(std::move(child));
  }
  return snapshot;
}

}  // namespace
}  // namespace qbx::live

IHTMLDocument2* CreateLiveDocument(QWebEnginePage* page) {
  return new qbx::live::LiveDocument({page, {}, 10000});
}

// The live snapshot is taken first and the capture then replaces its markup. If the capture fails,
// the live markup stays and the resource list is empty, so the caller still gets a usable page.
// Title, selection and the frames' own snapshots come from the live read in either case.
DocumentSnapshot SnapshotFromLivePage(QWebEnginePage* page, bool withResources) {
  const qbx::live::LiveTarget target{page, {}, 10000};
  DocumentSnapshot snapshot = qbx::live::SnapshotOfFrame(target, 0);
  if (withResources && page) {
    if (auto archive = qbx::live::CaptureForReaders(*page)) {
      // The archive's markup is the page without its scripts, as it is stored.
      snapshot.markup = archive->markup.toStdString();
      snapshot.resources = qbx::live::ResourcesOf(*archive);
    }
  }
  return snapshot;
}
