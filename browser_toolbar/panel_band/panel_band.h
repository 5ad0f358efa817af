// The explorer bar beside the page: the book panel (dialog 1001) in a vertical band.
#pragma once

#include "browser_toolbar/band_common/dialog_band.h"

class PanelBand final : public DialogBand {
 public:
  PanelBand();
  HRESULT QueryInterface(REFIID riid, void** object) override;

 protected:
  void CreateContents(QWidget& dialog) override;
};
