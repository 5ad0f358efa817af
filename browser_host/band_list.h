// Which bands the registry offers: the browser's toolbars (values under HKEY_LOCAL_MACHINE
// "Software\Microsoft\Internet Explorer\ToolBar", each named by a class identifier) and the
// classes of a category (explorer bars, desk bands), with their display names.
#pragma once

#include "platform/com/com_base.h"

#include <string>
#include <vector>

struct OfferedBand {
  CLSID clsid;
  std::string name;  // the class key's default value; the identifier's text when it has none
};

inline constexpr char kToolbarListKey[] = "Software\\Microsoft\\Internet Explorer\\ToolBar";

// In the order of the values; names that are no class identifier, and repeats, are skipped.
std::vector<OfferedBand> RegisteredToolbars();
// Every class under HKEY_CLASSES_ROOT\CLSID that implements `category`.
std::vector<OfferedBand> ClassesOfCategory(const GUID& category);
