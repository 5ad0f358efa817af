/*
 * Serves the document interfaces from a DocumentSnapshot, with no live page behind them. The
 * constructor scans the markup into elements and builds a further document for each frame, down
 * through nested frames; collections and windows are made anew on request. References run from
 * window to document and from document to its elements and frames, never back up. Full markup and
 * resources may be fetched later, by the first call that needs them.
 */
#include "platform/html/document_snapshot.h"

#include "platform/com/com_ptr.h"
#include "platform/html/shared_objects.h"
#include "platform/html/snapshot_elements.h"

#include <memory>

namespace {

class SnapshotDocument;

// The frames of a document; each item is a window over the frame's own snapshot document.
class SnapshotFrames final : public IHTMLFramesCollection2 {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  explicit SnapshotFrames(std::vector<IHTMLDocument2*> frames) : frames_(std::move(frames)) {
    // The collection takes its own references, so it stays usable after the document that made it
    // is released.
    for (IHTMLDocument2* frame : frames_) frame->AddRef();
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLFramesCollection2) {
      *object = static_cast<IHTMLFramesCollection2*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT item(VARIANT* index, VARIANT* result) override;
  HRESULT get_length(LONG* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<LONG>(frames_.size());
    return S_OK;
  }

 private:
  ~SnapshotFrames() {
    for (IHTMLDocument2* frame : frames_) frame->Release();
  }
  std::vector<IHTMLDocument2*> frames_;
};

// The window of a snapshot document. It is made on request and holds its document, so the
// document never holds a window and no reference cycle forms.
class SnapshotWindow final : public IHTMLWindow2, public IHTMLWindow3 {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  explicit SnapshotWindow(IHTMLDocument2* document) : document_(document) { document_->AddRef(); }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    return QueryWindowInterface(this, riid, object);
  }
  HRESULT item(VARIANT* index, VARIANT* result) override {
    ComPtr<IHTMLFramesCollection2> frames;
    HRESULT hr = document_->get_frames(frames.Put());
    if (FAILED(hr)) return hr;
    // The window in the result holds its frame's document itself, so the temporary collection can
    // go when this call returns.
    hr = frames->item(index, result);
    return hr;
  }
  HRESULT get_length(LONG* length) override {
    ComPtr<IHTMLFramesCollection2> frames;
    HRESULT hr = document_->get_frames(frames.Put());
    if (FAILED(hr)) return hr;
    hr = frames->get_length(length);
    return hr;
  }
  HRESULT get_frames(IHTMLFramesCollection2** frames) override {
    return document_->get_frames(frames);
  }
  HRESULT get_document(IHTMLDocument2** document) override {
    if (!document) return E_POINTER;
    document_->AddRef();
    *document = document_;
    return S_OK;
  }
  // A snapshot has no place on the screen.
  HRESULT get_screenLeft(LONG* value) override { return Zero(value); }
  HRESULT get_screenTop(LONG* value) override { return Zero(value); }

 private:
  ~SnapshotWindow() { document_->Release(); }
  static HRESULT Zero(LONG* value) {
    if (!value) return E_POINTER;
    *value = 0;
    return S_OK;
  }
  IHTMLDocument2* document_;
};

HRESULT SnapshotFrames::item(VARIANT* index, VARIANT* result) {
  if (!index || !result) return E_POINTER;
  // Overwrites without releasing, so the caller must pass a result that owns nothing. It is empty
  // on the failure below.
  VariantInit(result);
  // With two frames, the VT_I4 values 0 and 1 are accepted; 2, -1 or a frame name in a VT_BSTR
  // gives E_INVALIDARG.
  if (index->vt != VT_I4 || index->lVal < 0 ||
      static_cast<std::size_t>(index->lVal) >= frames_.size()) {
    return E_INVALIDARG;
  }
  result->vt = VT_DISPATCH;
  // The window has two interface bases, and the cast settles which one's IDispatch is handed out.
  // The new window's first reference passes to the caller.
  result->pdispVal = static_cast<IHTMLWindow2*>(
      new SnapshotWindow(frames_[static_cast<std::size_t>(index->lVal)]));
  return S_OK;
}

class SnapshotDocument final : public IHTMLDocument2, public IPageContent {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  // Takes the snapshot over by value. markup_ is initialised from snapshot_, which works because
  // snapshot_ is declared first; members are built in the order of declaration, not of this list.
  explicit SnapshotDocument(DocumentSnapshot snapshot)
      : snapshot_(std::move(snapshot)),
        markup_(std::make_shared<const std::string>(snapshot_.markup)) {
    for (ScannedElement& scanned : ScanElements(*markup_)) {
      elements_.push_back(new SnapshotElement(markup_, std::move(scanned)));
    }
    for (DocumentSnapshot& frame : snapshot_.frames) {
      // The reference that creation gives is kept without another AddRef, and the destructor
      // releases it once.
      frames_.push_back(CreateSnapshotDocument(std::move(frame)));
    }
    // The entries have been moved from; from here on frames_ is the list of frames.
    snapshot_.frames.clear();
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown is always answered through the same base, also when asked for through IPageContent,
    // because COM tells objects apart by that pointer.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLDocument2) {
      *object = static_cast<IHTMLDocument2*>(this);
    } else if (riid == IID_IPageContent) {
      *object = static_cast<IPageContent*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

  HRESULT get_all(IHTMLElementCollection** all) override {
    if (!all) return E_POINTER;
    *all = new SnapshotCollection(elements_);
    return S_OK;
  }
  HRESULT get_body(IHTMLElement** body) override {
    if (!body) return E_POINTER;
    *body = nullptr;
    // The first BODY in scan order wins. A document without one, such as a frameset, answers null
    // and E_FAIL.
    for (SnapshotElement* element : elements_) {
      if (element->TagName() == "BODY") {
        *body = element;
        element->AddRef();
        return S_OK;
      }
    }
    return E_FAIL;
  }
  HRESULT get_title(BSTR* value) override { return SnapshotText(value, snapshot_.title); }
  HRESULT get_URL(BSTR* value) override { return SnapshotText(value, snapshot_.url); }
  HRESULT get_charset(BSTR* value) override { return SnapshotText(value, snapshot_.charset); }
  HRESULT get_selection(IHTMLSelectionObject** selection) override {
    if (!selection) return E_POINTER;
    *selection = NewHeldSelection(snapshot_.selectionHtml, snapshot_.selectionText);
    return S_OK;
  }
  HRESULT get_frames(IHTMLFramesCollection2** frames) override {
    if (!frames) return E_POINTER;
    *frames = new SnapshotFrames(frames_);
    return S_OK;
  }
  HRESULT get_parentWindow(IHTMLWindow2** window) override {
    // Two calls give two windows, so comparing window pointers does not tell whether they belong
    // to the same document.
    if (!window) return E_POINTER;
    *window = new SnapshotWindow(this);
    return S_OK;
  }
  // The handler is kept (and released with the document) but never fired: nothing is selected
  // by a user in a snapshot.
  HRESULT put_onselectstart(VARIANT handler) override {
    // Gives back the previous handler before its fields are overwritten; afterwards the type tag
    // would no longer say what to release.
    VariantClear(&onSelectStart_);
    onSelectStart_.vt = handler.vt;
    onSelectStart_.lVal = 0;
    if (handler.vt == VT_DISPATCH || handler.vt == VT_UNKNOWN) {
      onSelectStart_.punkVal = handler.punkVal;
      if (handler.punkVal) handler.punkVal->AddRef();
    } else if (handler.vt == VT_BSTR) {
      // The handler belongs to the caller, so its string is copied. Copying by length keeps zero
      // characters inside the text.
      onSelectStart_.bstrVal = SysAllocStringLen(handler.bstrVal, SysStringLen(handler.bstrVal));
    } else {
      onSelectStart_.lVal = handler.lVal;
    }
    return S_OK;
  }
  HRESULT get_onselectstart(VARIANT* handler) override {
    if (!handler) return E_POINTER;
    // The caller gets a value of its own, with an added reference or a copied string, and has to
    // clear it.
    VariantInit(handler);
    handler->vt = onSelectStart_.vt;
    if (onSelectStart_.vt == VT_DISPATCH || onSelectStart_.vt == VT_UNKNOWN) {
      handler->punkVal = onSelectStart_.punkVal;
      if (handler->punkVal) handler->punkVal->AddRef();
    } else if (onSelectStart_.vt == VT_BSTR) {
      handler->bstrVal =
          SysAllocStringLen(onSelectStart_.bstrVal, SysStringLen(onSelectStart_.bstrVal));
    } else {
      handler->lVal = onSelectStart_.lVal;
    }
    return S_OK;
  }

  HRESULT GetDocumentMarkup(std::string* markup) override {
    if (!markup) return E_POINTER;
    // Must come before markup_ is read, since it may put the later markup there.
    if (!HaveContent()) return E_FAIL;
    *markup = *markup_;
    return S_OK;
  }
  HRESULT GetResources(std::vector<PageResource>* resources) override {
    if (!resources) return E_POINTER;
    // Markup and resources come from one fetch: whichever is asked for first starts it, and after
    // a failure both answer E_FAIL.
    if (!HaveContent()) return E_FAIL;
    *resources = snapshot_.resources;
    return S_OK;
  }
  HRESULT GetResponseStatus(LONG* status) override {
    // Taken from the snapshot as it is, so asking for the status starts no fetch.
    if (!status) return E_POINTER;
    *status = snapshot_.responseStatus;
    return S_OK;
  }

 private:
  ~SnapshotDocument() {
    VariantClear(&onSelectStart_);
    for (SnapshotElement* element : elements_) static_cast<IHTMLElement*>(element)->Release();
    // Gives up only this document's reference; a frame that a window or collection still holds
    // lives on.
    for (IHTMLDocument2* frame : frames_) frame->Release();
  }

  // Fetches the content that comes later, once; the elements stay those of the first markup.
  bool HaveContent() {
    // Nothing left to fetch: contentKnown_ is still true if there never was later content, else it
    // holds the outcome of the fetch.
    if (!snapshot_.laterContent) return contentKnown_;
    auto later = std::move(snapshot_.laterContent);
    // Moving from a callable need not leave it empty, so it is cleared explicitly. This happens
    // before the call, and a failed fetch is therefore not repeated.
    snapshot_.laterContent = nullptr;
    std::string markup;
    std::vector<PageResource> resources;
    // Fills local variables, so a failed fetch leaves the first markup and resources unchanged.
    contentKnown_ = later(markup, resources);
    if (contentKnown_) {
      // A new string replaces the pointer and the old text is not altered, so whoever shares the
      // first markup still reads the text that was scanned.
      markup_ = std::make_shared<const std::string>(std::move(markup));
      snapshot_.resources = std::move(resources);
    }
    return contentKnown_;
  }

  DocumentSnapshot snapshot_;
  // The document's markup: the first, then the later content once fetched.
  std::shared_ptr<const std::string> markup_;
  // True from the start, because a snapshot without later content is already complete.
  bool contentKnown_ = true;
  std::vector<SnapshotElement*> elements_;
  std::vector<IHTMLDocument2*> frames_;
  VARIANT onSelectStart_;
};

}  // namespace

// The caller owns the reference it gets and must release it.
IHTMLDocument2* CreateSnapshotDocument(DocumentSnapshot snapshot) {
  return new SnapshotDocument(std::move(snapshot));
}
