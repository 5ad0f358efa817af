/*
 * Copies a band's fixed row into the host's structure, field by field as the mask asks.
 */
#include "browser_toolbar/band_common/band_info.h"

HRESULT FillBandInfo(const BandInfoRow& row, DESKBANDINFO* info) {
  if (!info) return E_INVALIDARG;
  if (info->dwMask & DBIM_MINSIZE) info->ptMinSize = row.minimum;
  if (info->dwMask & DBIM_MAXSIZE) info->ptMaxSize = row.maximum;
  if (info->dwMask & DBIM_INTEGRAL) info->ptIntegral = row.integral;
  if (info->dwMask & DBIM_ACTUAL) info->ptActual = row.actual;
  if ((info->dwMask & DBIM_TITLE) && row.title) {
    size_t at = 0;
    // The "at + 1" keeps one place for the terminator, so a longer title is cut to the array size
    // less one.
    for (; row.title[at] && at + 1 < std::size(info->wszTitle); ++at) {
      info->wszTitle[at] = row.title[at];
    }
    info->wszTitle[at] = 0;
  }
  if (info->dwMask & DBIM_MODEFLAGS) info->dwModeFlags = row.modeFlags;
  info->dwMask &= ~DBIM_BKCOLOR;
  return S_OK;
}
