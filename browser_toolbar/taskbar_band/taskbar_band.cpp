/*
 * Answers COM queries for the taskbar band and fills its dialog. DialogBand does the reference
 * counting; CreateContents sizes the dialog and attaches the TaskbarBandWindow that does the
 * painting and mouse work.
 */
#include "browser_toolbar/taskbar_band/taskbar_band.h"

#include "browser_toolbar/server/band_classes.h"
#include "platform/ui/dialog_units.h"

#include <QHBoxLayout>
#include <QSpacerItem>

namespace {

constexpr QSize kDialogUnits(187, 14);

}  // namespace

// The taskbar band keeps its has-focus flag without telling the site.
TaskbarBand::TaskbarBand() : DialogBand(kTaskbarBandInfo, false, false, "dialog_1002") {}

HRESULT TaskbarBand::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown gets the IDeskBand pointer each time: several bases derive from IUnknown, and COM
  // tells objects apart by comparing this one pointer.
  if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IDockingWindow ||
      riid == IID_IDeskBand) {
    *object = static_cast<IDeskBand*>(this);
  } else if (riid == IID_IInputObject) {
    *object = static_cast<IInputObject*>(this);
  } else if (riid == IID_IObjectWithSite) {
    *object = static_cast<IObjectWithSite*>(this);
  } else if (riid == IID_IPersist || riid == IID_IPersistStream) {
    *object = static_cast<IPersistStream*>(this);
  } else if (riid == IID_IContextMenu) {
    *object = static_cast<IContextMenu*>(this);
  } else {
    return E_NOINTERFACE;
  }
  // Only a pointer that is handed out takes a reference; on E_NOINTERFACE the count is unchanged
  // and the result stays null.
  DialogBand::AddRef();
  return S_OK;
}

HRESULT TaskbarBand::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_TaskbarBand;
  return S_OK;
}

// Dialog 1002, 187 x 14 dialog units: what the band asks of the bar, which may give it less.
void TaskbarBand::CreateContents(QWidget&) {
  BandDialog& dialog = *Dialog();
  const QSize size = DialogUnitsToPixels(kDialogUnits, dialog.font());
  auto* layout = new QHBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  // The spacer gives the layout the template's size as its hint, while Preferred still lets it
  // shrink or grow.
  layout->addSpacerItem(new QSpacerItem(size.width(), size.height(), QSizePolicy::Preferred,
                                        QSizePolicy::Preferred));
  dialog.resize(size);
  window_ = new TaskbarBandWindow(dialog);
}
