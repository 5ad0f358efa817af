/*
 * Gives the explorer bar its COM interfaces and fills its window with a book panel, while
 * DialogBand does the rest.
 */
#include "browser_toolbar/panel_band/panel_band.h"

#include "browser_toolbar/panel_band/book_panel.h"

PanelBand::PanelBand() : DialogBand(kPanelBandInfo, true, true, "dialog_1001") {}

HRESULT PanelBand::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown is answered with the same IDeskBand pointer each time, because COM compares IUnknown
  // pointers to tell whether two references mean one object.
  if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IDockingWindow ||
      riid == IID_IDeskBand) {
    *object = static_cast<IDeskBand*>(this);
  } else if (riid == IID_IInputObject) {
    *object = static_cast<IInputObject*>(this);
  } else if (riid == IID_IObjectWithSite) {
    *object = static_cast<IObjectWithSite*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

void PanelBand::CreateContents(QWidget&) { new BookPanel(*this, *Dialog()); }
