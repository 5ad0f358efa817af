/*
 * Connects the toolbar to its host and its browser. SetSite finds the browser, subscribes to its
 * events and creates the windows; the events then arrive through Invoke, which attaches the hand
 * tool to new documents and applies content blocking. OnDropDown shows the menu and sends the
 * chosen command to the reflector window, and OnCommand carries commands out. The three switches
 * are read from the settings at construction, held as 0 or 1, and written back at each toggle.
 */
#include "browser_toolbar/toolbar_band/toolbar_band.h"

#include "browser_toolbar/band_common/band_info.h"
#include "browser_toolbar/band_common/browser_access.h"
#include "browser_toolbar/content_blocking/content_blocking.h"
#include "browser_toolbar/hand_tool/hand_tool.h"
#include "browser_toolbar/save_commands/save_commands.h"
#include "browser_toolbar/server/band_classes.h"
#include "browser_toolbar/server/module_counts.h"
#include "browser_toolbar/toolbar_band/save_menu.h"
#include "browser_toolbar/toolbar_band/toolbar_settings.h"
#include "platform/html/html_document.h"
#include "shared_capture/book_client/book_client.h"

// Members are initialized in the order of their declaration; handTool_ stands before hand_ in the
// class, so it already has its value when HandTool receives it.
ToolbarBand::ToolbarBand()
    : handTool_(ReadToolbarSwitch(kHandToolValue)),
      blockGif_(ReadToolbarSwitch(kBlockGifValue)),
      blockFlash_(ReadToolbarSwitch(kBlockFlashValue)),
      hand_(std::make_unique<HandTool>(handTool_)),
      counted_(ModuleCounts()) {}

ToolbarBand::~ToolbarBand() {
  hand_.reset();  // its designer's owner is cleared first
  browser_.Reset();
  site_.Reset();
  windows_.reset();
  saveMenu_.reset();
}

HRESULT ToolbarBand::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Each interface base brings its own IUnknown, so the casts can yield different addresses.
  // IUnknown must get the same IDeskBand pointer each time, since COM compares it to tell whether
  // two pointers mean one object.
  if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IDockingWindow ||
      riid == IID_IDeskBand) {
    *object = static_cast<IDeskBand*>(this);
  } else if (riid == IID_IInputObject) {
    *object = static_cast<IInputObject*>(this);
  } else if (riid == IID_IObjectWithSite) {
    *object = static_cast<IObjectWithSite*>(this);
  } else if (riid == IID_IPersist || riid == IID_IPersistStream) {
    *object = static_cast<IPersistStream*>(this);
  } else if (riid == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
  } else if (riid == IID_IQuillboxToolbarMarker) {
    *object = static_cast<IQuillboxToolbarMarker*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// The count starts at 1, so whoever creates the band owns the first reference and has to release
// it.
ULONG ToolbarBand::AddRef() { return ++references_; }

ULONG ToolbarBand::Release() {
  // The new count is kept in a local because references_ no longer exists after the delete.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// Without windows, before the first successful SetSite or after CloseDW, the call still succeeds
// and gives a null window.
HRESULT ToolbarBand::GetWindow(HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = windows_ ? windows_->Control() : nullptr;
  return S_OK;
}

HRESULT ToolbarBand::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT ToolbarBand::ShowDW(BOOL show) {
  if (windows_) windows_->Show(show != FALSE);
  return S_OK;
}

// Only the windows go; the site, the browser and the event connection stay. A later SetSite with a
// site creates the windows again.
HRESULT ToolbarBand::CloseDW(DWORD) {
  ShowDW(FALSE);
  windows_.reset();
  return S_OK;
}

HRESULT ToolbarBand::ResizeBorderDW(const RECT*, IUnknown*, BOOL) { return E_NOTIMPL; }

HRESULT ToolbarBand::GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) {
  if (!info) return E_INVALIDARG;
  bandId_ = bandId;
  viewMode_ = viewMode;
  return FillBandInfo(kToolbarBandInfo, info);
}

// Deactivation needs no work and also returns S_OK.
HRESULT ToolbarBand::UIActivateIO(BOOL activate, MSG*) {
  if (activate && windows_) windows_->Focus();
  return S_OK;
}

HRESULT ToolbarBand::HasFocusIO() { return hasFocus_ ? S_OK : S_FALSE; }

// S_FALSE tells the host that the band did not use the message, so the host handles it itself.
HRESULT ToolbarBand::TranslateAcceleratorIO(MSG*) { return S_FALSE; }

HRESULT ToolbarBand::SetSite(IUnknown* site) {
  // site_ is filled again only in the last step, so after any failure below GetSite answers
  // E_FAIL.
  site_.Reset();
  if (!site) {
    browser_.Reset();  // the event connection stays until the browser reports quitting
    hand_->SetBrowser(nullptr);
    return S_OK;
  }
  if (auto window = ComPtr<IOleWindow>::QueryFrom(site, IID_IOleWindow)) {
    window->GetWindow(&siteWindow_);
  }
  browser_ = ComPtr<IWebBrowser2>::QueryFrom(site, IID_IWebBrowser2);
  // The site may be the browser itself; if not, its service provider is asked for the browser it
  // belongs to.
  if (!browser_) {
    if (auto services = ComPtr<IServiceProvider>::QueryFrom(site, IID_IServiceProvider)) {
      services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, browser_.PutVoid());
    }
  }
  // A missing browser does not fail the call: the band still gets its windows. Only a missing site
  // window, windows that cannot be created or a site without IInputObjectSite do.
  if (browser_) ConnectEvents();
  hand_->SetBrowser(browser_.Get());
  if (!siteWindow_) return E_FAIL;
  if (!windows_) windows_ = ToolbarWindows::Create(siteWindow_, *this);
  if (!windows_) return E_FAIL;
  site_ = ComPtr<IInputObjectSite>::QueryFrom(site, IID_IInputObjectSite);
  return site_ ? S_OK : E_FAIL;
}

// Passes the query on to the held site, whose QueryInterface takes the reference the caller must
// release.
HRESULT ToolbarBand::GetSite(REFIID riid, void** site) {
  if (!site) return E_POINTER;
  *site = nullptr;
  if (!site_) return E_FAIL;
  return site_->QueryInterface(riid, site);
}

HRESULT ToolbarBand::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_ToolbarBand;
  return S_OK;
}

// S_FALSE says there is nothing to save, which matches Load and Save doing no work.
HRESULT ToolbarBand::IsDirty() { return S_FALSE; }
HRESULT ToolbarBand::Load(IStream*) { return S_OK; }
HRESULT ToolbarBand::Save(IStream*, BOOL) { return S_OK; }
HRESULT ToolbarBand::GetSizeMax(ULARGE_INTEGER*) { return E_NOTIMPL; }

// Only Invoke does anything: the browser sends its events by fixed number, so an event sink can do
// without type information and name lookup.
HRESULT ToolbarBand::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT ToolbarBand::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT ToolbarBand::GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT ToolbarBand::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                            EXCEPINFO*, UINT*) {
  if (!params) return E_INVALIDARG;
  if (!browser_) return S_OK;
  switch (id) {
    case DISPID_QUIT:
    case DISPID_ONQUIT:
      DisconnectEvents();
      break;
    case DISPID_NAVIGATECOMPLETE2:
      hand_->AttachToDocument();
      break;
    case DISPID_DOCUMENTCOMPLETE:
      // The host reports a navigation as its load starts, while the old document still shows:
      // the completed document gets its selection handler and cursor here.
      hand_->AttachToDocument();
      ApplyBlocking();
      break;
    default:
      break;
  }
  return S_OK;
}

// A failure at any step leaves the band working without browser events.
void ToolbarBand::ConnectEvents() {
  auto container =
      ComPtr<IConnectionPointContainer>::QueryFrom(browser_.Get(), IID_IConnectionPointContainer);
  if (!container) return;
  ComPtr<IConnectionPoint> point;
  if (FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.Put())) || !point) return;
  DWORD cookie = 0;
  // The cookie is stored only after a successful Advise; it is what Unadvise later needs to name
  // this connection.
  if (SUCCEEDED(point->Advise(static_cast<IDispatch*>(this), &cookie))) eventCookie_ = cookie;
}

// Only the cookie is kept from ConnectEvents, so the connection point is looked up again through
// browser_, which must still be set.
void ToolbarBand::DisconnectEvents() {
  auto container =
      ComPtr<IConnectionPointContainer>::QueryFrom(browser_.Get(), IID_IConnectionPointContainer);
  ComPtr<IConnectionPoint> point;
  if (container && SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.Put())) &&
      point) {
    point->Unadvise(eventCookie_);
  }
  eventCookie_ = 0;
}

ComPtr<IDispatch> ToolbarBand::CurrentDocument() const { return DocumentOfSite(site_.Get()); }

bool ToolbarBand::PageHasSelection() const { return HasTextSelection(CurrentDocument().Get()); }

void ToolbarBand::OnDropDown(const QRect& buttonOnScreen) {
  if (!saveMenu_) saveMenu_ = std::make_unique<SaveMenu>();
  SaveMenuState state;
  state.mainApplication = BookClient::MainApplicationPresent() != 0;
  // The page is asked for its selection only when the main application is present, since the item
  // stays grey without it.
  state.selection = state.mainApplication && PageHasSelection();
  state.handTool = handTool_;
  state.blockFlash = blockFlash_;
  state.blockGif = blockGif_;
  saveMenu_->Prepare(state);
  // Keep the band alive while its menu runs: a command may end the host's hold on it.
  AddRef();
  // The reflector is looked up after the menu closes, because the windows may have gone while it
  // ran. SendMessage returns only when the command has been handled, so the reference taken above
  // covers the whole command.
  if (QAction* chosen = saveMenu_->exec(buttonOnScreen.bottomLeft())) {
    if (HWND reflector = ReflectorWindow()) {
      SendMessage(reflector, WM_COMMAND, chosen->data().toUInt(), 0);
    }
  }
  Release();
}

// `flag` refers to blockFlash_ or blockGif_ itself, so it has changed before ApplyBlocking reads
// both. A flag of 0 becomes 1, is stored and applied to the page; a flag of 1 becomes 0, is
// stored, and the page is refreshed.
void ToolbarBand::ToggleBlocking(int& flag, const char* name) {
  flag = !flag;
  WriteToolbarSwitch(name, flag);
  // Turning blocking on hides matching content of the current page; turning it off reloads the
  // page so hidden content comes back.
  if (!browser_) return;
  if (flag)
    ApplyBlocking();
  else
    browser_->Refresh();
}

// Both switches are passed on each pass, so turning one on applies the other again if it is on
// too.
void ToolbarBand::ApplyBlocking() {
  // Keep the band alive through the pass: it waits for the page, and events run meanwhile.
  AddRef();
  ApplyContentBlocking(browser_.Get(), BlockingFlags(blockFlash_, blockGif_));
  Release();
}

// The three save commands do nothing when the site has no document. The pointer declared in each
// condition keeps the document referenced until the save function returns.
void ToolbarBand::OnCommand(unsigned command) {
  switch (command) {
    case kCommandLaunchQuillbox:
      LaunchMainApplication();
      break;
    case kCommandSavePage:
      if (ComPtr<IDispatch> document = CurrentDocument()) SavePage(document.Get());
      break;
    case kCommandHandTool:
      handTool_ = !handTool_;
      WriteToolbarSwitch(kHandToolValue, handTool_);
      hand_->RefreshCursor();
      break;
    case kCommandBlockFlash:
      ToggleBlocking(blockFlash_, kBlockFlashValue);
      break;
    case kCommandBlockGif:
      ToggleBlocking(blockGif_, kBlockGifValue);
      break;
    case kCommandSaveSelection:
      if (ComPtr<IDispatch> document = CurrentDocument()) SaveSelection(document.Get());
      break;
    case kCommandMoreSaveItems:
      if (ComPtr<IDispatch> document = CurrentDocument()) SaveMoreItems(document.Get());
      break;
    default:
      break;
  }
}

void ToolbarBand::OnFocusChange(bool hasFocus) {
  hasFocus_ = hasFocus;
  // The pointer passed is the one QueryInterface gives for IUnknown, so the host can match it to
  // this band. Without a site only the flag changes, which HasFocusIO reports.
  if (site_) site_->OnFocusChangeIS(static_cast<IDeskBand*>(this), hasFocus ? TRUE : FALSE);
}
