// What the panel band and the taskbar band share: a band whose window is one modeless dialog,
// made as a child of the site window at the first SetSite with a site, with focus reporting to
// the input-object site. The dialog's contents come from the band (its CreateContents).
#pragma once

#include "browser_toolbar/band_common/band_info.h"
#include "platform/com/band_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/com/inproc_server.h"
#include "platform/ui/system_window.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <string>

class DialogBand;

// The band's dialog window: reports focus changes of its contents to the band.
class BandDialog final : public QWidget {
 public:
  BandDialog(DialogBand& band, const std::string& name, QWidget* parent);
  HWND Handle() const { return window_.Handle(); }
  // Where the dialog's numbered messages and commands are handled.
  SystemWindow& Window() { return window_; }

 protected:
  bool event(QEvent* event) override;

 private:
  DialogBand& band_;
  SystemWindow window_;
};

class DialogBand : public IDeskBand, public IInputObject, public IObjectWithSite {
 public:
  // IUnknown: answered by each band from its own table.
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

  void OnDialogFocus(bool hasFocus);
  BandDialog* Dialog() const { return dialog_; }
  // The input-object site held, the way to the browser as well; null without one.
  IInputObjectSite* InputSite() const { return site_.Get(); }

 protected:
  DialogBand(const BandInfoRow& info, bool remembersBand, bool reportsFocus, std::string dialogName);
  virtual ~DialogBand();
  // The contents of the band's dialog, made when the dialog is.
  virtual void CreateContents(QWidget& dialog) = 0;

 private:
  std::atomic<ULONG> references_{1};
  const BandInfoRow& info_;
  bool remembersBand_;
  bool reportsFocus_;
  std::string dialogName_;
  bool hasFocus_ = false;
  HWND siteWindow_ = nullptr;
  ComPtr<IInputObjectSite> site_;
  QPointer<BandDialog> dialog_;
  DWORD viewMode_ = 0;
  DWORD bandId_ = 0;
  qbx::com::ServerObjectCount counted_;
};
