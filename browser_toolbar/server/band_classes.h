// The three band classes the library serves and the name they are registered under. The class
// identifiers are fixed for the life of the product: they are written into the registry and into
// the browser's and the shell's band lists.
#pragma once

#include "platform/com/com_base.h"

// {5B0E7C41-3F2A-4D6B-9C1E-8A4F2D7B6E01}
inline constexpr CLSID CLSID_PanelBand = {0x5B0E7C41, 0x3F2A, 0x4D6B,
                                          {0x9C, 0x1E, 0x8A, 0x4F, 0x2D, 0x7B, 0x6E, 0x01}};
// {5B0E7C42-3F2A-4D6B-9C1E-8A4F2D7B6E02}
inline constexpr CLSID CLSID_TaskbarBand = {0x5B0E7C42, 0x3F2A, 0x4D6B,
                                            {0x9C, 0x1E, 0x8A, 0x4F, 0x2D, 0x7B, 0x6E, 0x02}};
// {5B0E7C43-3F2A-4D6B-9C1E-8A4F2D7B6E03}
inline constexpr CLSID CLSID_ToolbarBand = {0x5B0E7C43, 0x3F2A, 0x4D6B,
                                            {0x9C, 0x1E, 0x8A, 0x4F, 0x2D, 0x7B, 0x6E, 0x03}};

inline constexpr char kBandDisplayName[] = "Quillbox Express";
// The browser's list of toolbars, under HKEY_LOCAL_MACHINE: one value per toolbar class.
inline constexpr char kBrowserToolbarKey[] = "Software\\Microsoft\\Internet Explorer\\ToolBar";
