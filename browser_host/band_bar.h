// A place in the host where bands live: the toolbar area above the page, the explorer bar beside
// it, the desk bar window. Each band is made with CoCreateInstance, given a site on this bar's
// window, asked for its band information and shown; at the end it is closed, loses its site and
// is released, and libraries that say they can go are unloaded.
#pragma once

#include "browser_host/band_list.h"
#include "platform/com/band_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/system_window.h"

#include <QBoxLayout>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class BandBar final : public QWidget {
 public:
  BandBar(QBoxLayout::Direction direction, DWORD viewMode, const std::string& className,
          IWebBrowser2* browser, QWidget* parent);
  ~BandBar() override;

  // Shows the band; on failure the reason, in words, and nothing of the band stays.
  std::string AddBand(const OfferedBand& offered);
  void RemoveBand(const CLSID& clsid);
  bool HasBand(const CLSID& clsid) const;
  void CloseAll();
  size_t BandCount() const { return bands_.size(); }
  HWND Handle() const { return window_.Handle(); }
  // The band of `clsid`, for its window and interfaces; null when not shown.
  IDeskBand* Band(const CLSID& clsid) const;

 private:
  struct HostedBand {
    CLSID clsid;
    ComPtr<IDeskBand> band;
    ComPtr<IObjectWithSite> withSite;
    QPointer<QWidget> widget;
  };
  void Close(HostedBand& hosted);

  ComPtr<IWebBrowser2> browser_;
  DWORD viewMode_;
  QBoxLayout* layout_;
  std::vector<HostedBand> bands_;
  DWORD nextBandId_ = 1;
  SystemWindow window_;
};
