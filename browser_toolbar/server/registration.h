// Self-registration of the three band classes: their class keys under HKEY_CLASSES_ROOT, the
// categories that offer the panel and the taskbar band, and the toolbar value in the browser's
// toolbar list. Each step stops at the first failure and leaves what it wrote before in place.
#pragma once

#include "platform/com/com_base.h"

#include <string>

// S_OK when every step succeeded, else SELFREG_E_CLASS. `modulePath` is the library's full path,
// written as the classes' InprocServer32.
HRESULT RegisterBandClasses(const std::string& modulePath);
HRESULT UnregisterBandClasses();
