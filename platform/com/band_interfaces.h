// The interfaces between a browser (or desk bar) and the bands it hosts, shared by the browser host
// and every band library: the band's window and docking, its band information, focus between band
// and host, the site, services of the host, persistence, browser events through connection
// points, the web browser object and the shell's context menu. Declaration order is function-table
// order; each interface carries the operations the bands and the host call.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/input/screen_types.h"  // RECT

// ---- the band's window -------------------------------------------------------------------------

// {00000114-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IOleWindow : public IUnknown {
 public:
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;

 protected:
  ~IOleWindow() = default;
};

// {012DD920-7B26-11D0-8CA9-00A0C92DBFE8}
inline constexpr IID IID_IDockingWindow = {0x012DD920, 0x7B26, 0x11D0,
                                           {0x8C, 0xA9, 0x00, 0xA0, 0xC9, 0x2D, 0xBF, 0xE8}};

class IDockingWindow : public IOleWindow {
 public:
  virtual HRESULT ShowDW(BOOL show) = 0;
  virtual HRESULT CloseDW(DWORD reserved) = 0;
  virtual HRESULT ResizeBorderDW(const RECT* border, IUnknown* site, BOOL reserved) = 0;

 protected:
  ~IDockingWindow() = default;
};

// ---- band information --------------------------------------------------------------------------

struct POINTL {
  LONG x;
  LONG y;
};
using COLORREF = DWORD;

// Which fields of DESKBANDINFO the host asks for.
constexpr DWORD DBIM_MINSIZE = 0x0001;
constexpr DWORD DBIM_MAXSIZE = 0x0002;
constexpr DWORD DBIM_INTEGRAL = 0x0004;
constexpr DWORD DBIM_ACTUAL = 0x0008;
constexpr DWORD DBIM_TITLE = 0x0010;
constexpr DWORD DBIM_MODEFLAGS = 0x0020;
constexpr DWORD DBIM_BKCOLOR = 0x0040;

constexpr DWORD DBIMF_NORMAL = 0x0000;
constexpr DWORD DBIMF_VARIABLEHEIGHT = 0x0008;

// How the band is shown.
constexpr DWORD DBIF_VIEWMODE_NORMAL = 0x0000;
constexpr DWORD DBIF_VIEWMODE_VERTICAL = 0x0001;
constexpr DWORD DBIF_VIEWMODE_FLOATING = 0x0002;
constexpr DWORD DBIF_VIEWMODE_TRANSPARENT = 0x0004;

struct DESKBANDINFO {
  DWORD dwMask;
  POINTL ptMinSize;
  POINTL ptMaxSize;
  POINTL ptIntegral;
  POINTL ptActual;
  WCHAR wszTitle[256];
  DWORD dwModeFlags;
  COLORREF crBkgnd;
};

// {EB0FE172-1A3A-11D0-89B3-00A0C90A90AC}
inline constexpr IID IID_IDeskBand = {0xEB0FE172, 0x1A3A, 0x11D0,
                                      {0x89, 0xB3, 0x00, 0xA0, 0xC9, 0x0A, 0x90, 0xAC}};

class IDeskBand : public IDockingWindow {
 public:
  virtual HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) = 0;

 protected:
  ~IDeskBand() = default;
};

// Categories under which bands are offered: explorer bars beside the page, desk bands.
// {00021493-0000-0000-C000-000000000046}
inline constexpr GUID CATID_InfoBand = {0x00021493, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00021492-0000-0000-C000-000000000046}
inline constexpr GUID CATID_DeskBand = {0x00021492, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// ---- focus between band and host ---------------------------------------------------------------

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// {68284FAA-6A48-11D0-8C78-00C04FD918B4}
inline constexpr IID IID_IInputObject = {0x68284FAA, 0x6A48, 0x11D0,
                                         {0x8C, 0x78, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xB4}};

class IInputObject : public IUnknown {
 public:
  virtual HRESULT UIActivateIO(BOOL activate, MSG* message) = 0;
  virtual HRESULT HasFocusIO() = 0;
  virtual HRESULT TranslateAcceleratorIO(MSG* message) = 0;

 protected:
  ~IInputObject() = default;
};

// {F1DB8392-7331-11D0-8C99-00A0C92DBFE8}
inline constexpr IID IID_IInputObjectSite = {0xF1DB8392, 0x7331, 0x11D0,
                                             {0x8C, 0x99, 0x00, 0xA0, 0xC9, 0x2D, 0xBF, 0xE8}};

class IInputObjectSite : public IUnknown {
 public:
  virtual HRESULT OnFocusChangeIS(IUnknown* object, BOOL hasFocus) = 0;

 protected:
  ~IInputObjectSite() = default;
};

// ---- the site ----------------------------------------------------------------------------------

// {FC4801A3-2BA9-11CF-A229-00AA003D7352}
inline constexpr IID IID_IObjectWithSite = {0xFC4801A3, 0x2BA9, 0x11CF,
                                            {0xA2, 0x29, 0x00, 0xAA, 0x00, 0x3D, 0x73, 0x52}};

class IObjectWithSite : public IUnknown {
 public:
  virtual HRESULT SetSite(IUnknown* site) = 0;
  virtual HRESULT GetSite(REFIID riid, void** site) = 0;

 protected:
  ~IObjectWithSite() = default;
};

using REFGUID = const GUID&;

// {6D5140C1-7436-11CE-8034-00AA006009FA}
inline constexpr IID IID_IServiceProvider = {0x6D5140C1, 0x7436, 0x11CE,
                                             {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};

class IServiceProvider : public IUnknown {
 public:
  virtual HRESULT QueryService(REFGUID service, REFIID riid, void** object) = 0;

 protected:
  ~IServiceProvider() = default;
};

// ---- persistence -------------------------------------------------------------------------------

// {0000000C-0000-0000-C000-000000000046}
inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// A byte stream, with the reading and writing operations persistence uses.
class IStream : public IUnknown {
 public:
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;

 protected:
  ~IStream() = default;
};

// {0000010C-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IPersist : public IUnknown {
 public:
  virtual HRESULT GetClassID(CLSID* clsid) = 0;

 protected:
  ~IPersist() = default;
};

// {00000109-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersistStream = {0x00000109, 0x0000, 0x0000,
                                           {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  std::uint64_t QuadPart;
};

class IPersistStream : public IPersist {
 public:
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;

 protected:
  ~IPersistStream() = default;
};

// ---- events through connection points ----------------------------------------------------------

class IConnectionPointContainer;

// {B196B286-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A,
                                             {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

class IConnectionPoint : public IUnknown {
 public:
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  // Connects `sink`; the cookie names the connection for Unadvise.
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};

constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);

// {B196B284-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

class IConnectionPointContainer : public IUnknown {
 public:
  virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// ---- the web browser ---------------------------------------------------------------------------

// {D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}
inline constexpr IID IID_IWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0,
                                         {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
// The service a band asks its site for to reach the browser.
// {0002DF05-0000-0000-C000-000000000046}
inline constexpr GUID SID_SWebBrowserApp = {0x0002DF05, 0x0000, 0x0000,
                                            {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The browser's event interface, a dispatch interface: events arrive as Invoke with these ids.
// {34A715A0-6587-11D0-924A-0020AFC7AC4D}
inline constexpr IID DIID_DWebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0,
                                                {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

constexpr DISPID DISPID_QUIT = 103;
constexpr DISPID DISPID_NAVIGATECOMPLETE2 = 252;
constexpr DISPID DISPID_ONQUIT = 253;
constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259;

class IWebBrowser2 : public IDispatch {
 public:
  virtual HRESULT GoBack() = 0;
  virtual HRESULT GoForward() = 0;
  virtual HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                           VARIANT* headers) = 0;
  virtual HRESULT Refresh() = 0;
  virtual HRESULT Stop() = 0;
  // The top-level document (an IHTMLDocument2), one reference for the caller; S_FALSE and null
  // while no page is there.
  virtual HRESULT get_Document(IDispatch** document) = 0;
  virtual HRESULT get_LocationName(BSTR* name) = 0;
  virtual HRESULT get_LocationURL(BSTR* url) = 0;
  virtual HRESULT get_Busy(VARIANT_BOOL* busy) = 0;
  virtual HRESULT get_HWND(LONG* window) = 0;

 protected:
  ~IWebBrowser2() = default;
};

// ---- the shell's context menu ------------------------------------------------------------------

// {000214E4-0000-0000-C000-000000000046}
inline constexpr IID IID_IContextMenu = {0x000214E4, 0x0000, 0x0000,
                                         {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct HMENU__;
using HMENU = HMENU__*;
struct CMINVOKECOMMANDINFO;

class IContextMenu : public IUnknown {
 public:
  virtual HRESULT QueryContextMenu(HMENU menu, UINT index, UINT firstCommand, UINT lastCommand,
                                   UINT flags) = 0;
  virtual HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) = 0;
  virtual HRESULT GetCommandString(std::uintptr_t command, UINT type, UINT* reserved, char* name,
                                   UINT size) = 0;

 protected:
  ~IContextMenu() = default;
};
