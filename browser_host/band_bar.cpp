/*
 * Hosts COM bands in a row or column and keeps for each one its class identifier, two interfaces
 * and a guarded pointer to its widget. AddBand takes a band from class identifier to visible
 * window and records it only as its last step, so an early return leaves the list as it was.
 * RemoveBand and CloseAll both end a band through Close, then ask COM to unload libraries that are
 * no longer in use.
 */
#include "browser_host/band_bar.h"

#include "browser_host/band_site.h"
#include "platform/com/com_runtime.h"
#include "platform/ui/window_widget.h"

#include <cstdio>

namespace {

// The code is part of each reason. For example, HRESULT_FROM_WIN32(193) prints as 0x800700C1.
std::string CreationFailure(HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
  if (result == REGDB_E_CLASSNOTREG) return std::string("the class is not registered (") + code + ")";
  if (result == HRESULT_FROM_WIN32(2)) return std::string("its library is missing (") + code + ")";
  if (result == HRESULT_FROM_WIN32(193)) {
    return std::string("its library cannot be loaded (") + code + ")";
  }
  if (result == CO_E_ERRORINDLL) return std::string("its library has no class factory (") + code + ")";
  return std::string("its library could not create it (") + code + ")";
}

}  // namespace

BandBar::BandBar(QBoxLayout::Direction direction, DWORD viewMode, const std::string& className,
                 IWebBrowser2* browser, QWidget* parent)
    : QWidget(parent),
      browser_(ComPtr<IWebBrowser2>::Share(browser)),
      viewMode_(viewMode),
      layout_(new QBoxLayout(direction, this)),
      window_(*this, "", className) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(2);
  // The stretch stays the last item, which packs the bands towards the start of the bar.
  layout_->addStretch();
}

// Bands are closed here, while window_, the window their sites were given, still exists.
BandBar::~BandBar() { CloseAll(); }

std::string BandBar::AddBand(const OfferedBand& offered) {
  // A band already shown counts as success, which keeps each class in the list at most once.
  if (HasBand(offered.clsid)) return {};
  HostedBand hosted{offered.clsid, {}, {}, {}};
  ComPtr<IUnknown> object;
  const HRESULT created = CoCreateInstance(offered.clsid, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IUnknown, object.PutVoid());
  if (FAILED(created) || !object) return CreationFailure(created);
  hosted.withSite = ComPtr<IObjectWithSite>::QueryFrom(object.Get(), IID_IObjectWithSite);
  hosted.band = ComPtr<IDeskBand>::QueryFrom(object.Get(), IID_IDeskBand);
  if (!hosted.withSite || !hosted.band) {
    object.Reset();
    CoFreeUnusedLibraries();
    return "it is not a band";
  }
  // Adopt takes over the one reference from Create and drops it on return, so a band that keeps
  // its site must hold its own.
  auto site = ComPtr<BandSite>::Adopt(BandSite::Create(Handle(), browser_.Get(), nullptr));
  if (FAILED(hosted.withSite->SetSite(static_cast<IOleWindow*>(site.Get())))) {
    hosted.band->CloseDW(0);
    hosted.withSite->SetSite(nullptr);
    // All pointers to the object go before the unload request, as a live object keeps its library
    // in use.
    hosted.band.Reset();
    hosted.withSite.Reset();
    object.Reset();
    CoFreeUnusedLibraries();
    return "it refused its site";
  }
  // Zeroed first: what the band leaves unset reads as no minimum size and no flags.
  DESKBANDINFO info{};
  info.dwMask = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL | DBIM_TITLE |
                DBIM_MODEFLAGS | DBIM_BKCOLOR;
  hosted.band->GetBandInfo(nextBandId_++, viewMode_, &info);
  HWND bandWindow = nullptr;
  hosted.band->GetWindow(&bandWindow);
  hosted.widget = WidgetOfWindow(bandWindow);
  // A band without a widget is still shown and recorded, only not laid out.
  if (hosted.widget) {
    hosted.widget->setMinimumSize(info.ptMinSize.x, info.ptMinSize.y);
    // A band of variable height takes the bar's length; the others keep their own size.
    const int stretch = (info.dwModeFlags & DBIMF_VARIABLEHEIGHT) ? 1 : 0;
    // The index is that of the closing stretch: with two bands the count is 3 and the new one goes
    // in at 2.
    layout_->insertWidget(layout_->count() - 1, hosted.widget, stretch);
  }
  hosted.band->ShowDW(TRUE);
  bands_.push_back(std::move(hosted));
  return {};
}

bool BandBar::HasBand(const CLSID& clsid) const { return Band(clsid) != nullptr; }

IDeskBand* BandBar::Band(const CLSID& clsid) const {
  for (const HostedBand& hosted : bands_) {
    if (hosted.clsid == clsid) return hosted.band.Get();
  }
  return nullptr;
}

// Expects both interfaces to be set, which AddBand ensures, and leaves them null, so callers must
// drop the entry next.
void BandBar::Close(HostedBand& hosted) {
  hosted.band->CloseDW(0);
  hosted.withSite->SetSite(nullptr);
  hosted.band.Reset();
  hosted.withSite.Reset();
}

void BandBar::RemoveBand(const CLSID& clsid) {
  for (auto it = bands_.begin(); it != bands_.end(); ++it) {
    if (it->clsid == clsid) {
      Close(*it);
      bands_.erase(it);
      CoFreeUnusedLibraries();
      // The erase made the iterator invalid, so the loop must not go on.
      return;
    }
  }
}

void BandBar::CloseAll() {
  for (HostedBand& hosted : bands_) Close(hosted);
  bands_.clear();
  CoFreeUnusedLibraries();
}
