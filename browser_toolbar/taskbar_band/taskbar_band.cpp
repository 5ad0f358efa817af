#include "browser_toolbar/taskbar_band/taskbar_band.h"

#include "browser_toolbar/server/band_classes.h"
#include "resources/quillbox_express/quillbox_express_resources.h"

#include <QLabel>
#include <QVBoxLayout>

// The taskbar band keeps its has-focus flag without telling the site.
TaskbarBand::TaskbarBand() : DialogBand(kTaskbarBandInfo, false, false, "dialog_1002") {}

HRESULT TaskbarBand::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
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
  DialogBand::AddRef();
  return S_OK;
}

HRESULT TaskbarBand::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_TaskbarBand;
  return S_OK;
}

// The tile's drag and drop come with the taskbar band's own work; until then it shows the icon.
void TaskbarBand::CreateContents(QWidget& dialog) {
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* icon = new QLabel(&dialog);
  const std::vector<QIcon> images = quillbox_express_resources::ToolbarImages();
  if (images.size() > 9) icon->setPixmap(images[9].pixmap(16, 16));
  layout->addWidget(icon);
}
