// The browser toolbar band: one drop-down button whose menu saves the page, its selection or
// further items, toggles the hand tool and the content blocking switches and launches the main
// application. It listens to the browser's events while the browser lives.
#pragma once

#include "browser_toolbar/toolbar_band/toolbar_windows.h"
#include "platform/com/band_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/com/inproc_server.h"

#include <atomic>
#include <memory>

class HandTool;
class SaveMenu;

// A marker the toolbar band can be found by; nothing calls it.
// {A893EFB0-D4FE-4ADE-9245-55D3AF9684EA}
inline constexpr IID IID_IQuillboxToolbarMarker = {
    0xA893EFB0, 0xD4FE, 0x4ADE, {0x92, 0x45, 0x55, 0xD3, 0xAF, 0x96, 0x84, 0xEA}};

class IQuillboxToolbarMarker : public IUnknown {
 public:
  virtual LONG MarkerFirst() = 0;
  virtual LONG MarkerSecond() = 0;
  virtual LONG MarkerThird() = 0;

 protected:
  ~IQuillboxToolbarMarker() = default;
};

class ToolbarBand final : public IDeskBand,
                          public IInputObject,
                          public IObjectWithSite,
                          public IPersistStream,
                          public IDispatch,
                          public IQuillboxToolbarMarker,
                          private ToolbarWindowsOwner {
 public:
  ToolbarBand();

  // IUnknown
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // IOleWindow, IDockingWindow, IDeskBand
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enterMode) override;
  HRESULT ShowDW(BOOL show) override;
  HRESULT CloseDW(DWORD reserved) override;
  HRESULT ResizeBorderDW(const RECT* border, IUnknown* site, BOOL reserved) override;
  HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) override;
  // IInputObject
  HRESULT UIActivateIO(BOOL activate, MSG* message) override;
  HRESULT HasFocusIO() override;
  HRESULT TranslateAcceleratorIO(MSG* message) override;
  // IObjectWithSite
  HRESULT SetSite(IUnknown* site) override;
  HRESULT GetSite(REFIID riid, void** site) override;
  // IPersist, IPersistStream
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override;
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
  // IDispatch: the browser's events
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale,
                        DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;
  // The marker
  LONG MarkerFirst() override { return 1; }
  LONG MarkerSecond() override { return 0; }
  LONG MarkerThird() override { return 0; }

  // For the tests and the host's diagnostics: the windows, while they exist; the Save menu.
  HWND ReflectorWindow() const { return windows_ ? windows_->Reflector() : nullptr; }
  SaveMenu* LoadedSaveMenu() const { return saveMenu_.get(); }

 private:
  ~ToolbarBand();

  void OnCommand(unsigned command) override;
  void OnDropDown(const QRect& buttonOnScreen) override;
  void OnFocusChange(bool hasFocus) override;

  void ConnectEvents();
  void DisconnectEvents();
  // The site's current document (through its service provider), or null.
  ComPtr<IDispatch> CurrentDocument() const;
  bool PageHasSelection() const;
  void ToggleBlocking(int& flag, const char* name);
  void ApplyBlocking();

  std::atomic<ULONG> references_{1};
  bool hasFocus_ = false;
  HWND siteWindow_ = nullptr;
  std::unique_ptr<ToolbarWindows> windows_;  // the reflector window and the toolbar control
  DWORD viewMode_ = 0;
  DWORD bandId_ = 0;
  int handTool_ = 0;
  int blockGif_ = 0;
  int blockFlash_ = 0;
  ComPtr<IInputObjectSite> site_;
  ComPtr<IWebBrowser2> browser_;
  DWORD eventCookie_ = 0;
  std::unique_ptr<SaveMenu> saveMenu_;  // menu 1028, loaded at the first drop-down
  std::unique_ptr<HandTool> hand_;      // the drag state and the page designer
  qbx::com::ServerObjectCount counted_;
};
