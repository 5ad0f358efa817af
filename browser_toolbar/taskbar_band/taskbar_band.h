// The desk band: the COM side of the taskbar band, whose window (dialog 1002) is
// TaskbarBandWindow.
#pragma once

#include "browser_toolbar/band_common/dialog_band.h"
#include "browser_toolbar/taskbar_band/band_window.h"

#include <QPointer>

class TaskbarBand final : public DialogBand, public IPersistStream, public IContextMenu {
 public:
  TaskbarBand();
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return DialogBand::AddRef(); }
  ULONG Release() override { return DialogBand::Release(); }
  // IPersist, IPersistStream: nothing is kept.
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override { return S_FALSE; }
  HRESULT Load(IStream*) override { return S_OK; }
  HRESULT Save(IStream*, BOOL) override { return S_OK; }
  HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  // IContextMenu: adds no items.
  HRESULT QueryContextMenu(HMENU, UINT, UINT, UINT, UINT) override { return S_OK; }
  HRESULT InvokeCommand(CMINVOKECOMMANDINFO*) override { return S_OK; }
  HRESULT GetCommandString(std::uintptr_t, UINT, UINT*, char*, UINT) override { return S_OK; }

  // The band's window once the band has a site; null before and after.
  TaskbarBandWindow* Window() const { return window_; }

 protected:
  void CreateContents(QWidget& dialog) override;

 private:
  QPointer<TaskbarBandWindow> window_;  // owned by the dialog
};
