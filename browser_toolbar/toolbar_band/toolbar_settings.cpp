/*
 * Reads and writes the toolbar's on/off switches in the current user's registry.
 */
#include "browser_toolbar/toolbar_band/toolbar_settings.h"

#include "platform/registry/registry.h"
#include "shared_capture/settings/settings.h"

int ReadToolbarSwitch(const char* name) {
  // Any nonzero number reads as 1.
  return ReadRegDword(HKEY_CURRENT_USER, kToolbarSettingsKey, name, 0) != 0 ? 1 : 0;
}

void WriteToolbarSwitch(const char* name, int on) {
  WriteRegBool(HKEY_CURRENT_USER, kToolbarSettingsKey, name, on);
}
