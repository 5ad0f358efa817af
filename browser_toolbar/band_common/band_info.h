// What the three bands answer to GetBandInfo, one row per band, and the filling of the host's
// band information from such a row.
#pragma once

#include "platform/com/band_interfaces.h"

struct BandInfoRow {
  POINTL minimum;
  POINTL maximum;
  POINTL integral;
  POINTL actual;
  const char16_t* title;  // null: the title is left untouched
  DWORD modeFlags;
};

inline constexpr char16_t kPanelBandTitle[] = u"Quillbox Express";

inline constexpr BandInfoRow kToolbarBandInfo = {{35, 22}, {-1, -1}, {1, 1}, {0, 120}, u"",
                                                 DBIMF_NORMAL};
inline constexpr BandInfoRow kPanelBandInfo = {{10, 10}, {-1, -1}, {1, 1}, {0, 0}, kPanelBandTitle,
                                               DBIMF_VARIABLEHEIGHT};
inline constexpr BandInfoRow kTaskbarBandInfo = {{24, 24}, {-1, -1}, {1, 1}, {0, 0}, nullptr,
                                                 DBIMF_NORMAL};

// Fills the fields the mask asks for and removes DBIM_BKCOLOR from it (the host's colour is
// used). E_INVALIDARG for a null `info`.
HRESULT FillBandInfo(const BandInfoRow& row, DESKBANDINFO* info);
