/*
 * Lists bands by walking registry names, either the values of the toolbar key or the subkeys of
 * CLSID, until no items are left. Names that parse as class identifiers, and for a category also
 * implement it, go to AddOnce, which drops repeats and looks up the display name. A key that
 * cannot be opened gives an empty list.
 */
#include "browser_host/band_list.h"

#include "platform/com/component_categories.h"
#include "platform/registry/registry.h"

#include <algorithm>

namespace {

std::string DisplayName(const CLSID& clsid) {
  const std::string key = "CLSID\\" + GuidText(clsid);
  HKEY classKey = nullptr;
  std::string name;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &classKey) == ERROR_SUCCESS) {
    char buffer[256] = {};
    // One byte of the zeroed buffer is held back, so the text ends in a null even if the stored
    // value has none.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    if (RegQueryValueEx(classKey, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
      name = buffer;
    }
    RegCloseKey(classKey);
  }
  return name.empty() ? GuidText(clsid) : name;
}

void AddOnce(std::vector<OfferedBand>& bands, const CLSID& clsid) {
  if (std::any_of(bands.begin(), bands.end(),
                  [&](const OfferedBand& band) { return band.clsid == clsid; })) {
    return;
  }
  bands.push_back({clsid, DisplayName(clsid)});
}

}  // namespace

std::vector<OfferedBand> RegisteredToolbars() {
  std::vector<OfferedBand> bands;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kToolbarListKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return bands;
  }
  for (DWORD index = 0;; ++index) {
    char name[256];
    // The call replaces this size with the name's length, so it is set again on every round.
    DWORD nameSize = sizeof name;
    const LONG rc = RegEnumValue(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) continue;  // a name too long for a class identifier
    CLSID clsid;
    if (GuidFromText(name, clsid)) AddOnce(bands, clsid);
  }
  RegCloseKey(key);
  return bands;
}

std::vector<OfferedBand> ClassesOfCategory(const GUID& category) {
  std::vector<OfferedBand> bands;
  HKEY classes = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes) != ERROR_SUCCESS) {
    return bands;
  }
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD nameSize = sizeof name;
    const LONG rc = RegEnumKeyEx(classes, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) continue;
    CLSID clsid;
    // The parse comes first because it fills clsid, which the category check reads.
    if (GuidFromText(name, clsid) && ClassImplementsCategory(clsid, category)) AddOnce(bands, clsid);
  }
  RegCloseKey(classes);
  return bands;
}
