// The ArticleSaver's class key in HKEY_CLASSES_ROOT of the installation's registry:
// CLSID\{6C994DBA-...}\InprocServer32 = the library file, ThreadingModel = "Apartment", and the
// key's default value the class name.
#pragma once

#include <string>

namespace qbx::saver {

// True when every value was written.
bool RegisterArticleSaver(const std::string& libraryPath);
// True when the class key is gone afterwards (also when it was never there).
bool UnregisterArticleSaver();
// The registered library file, empty when the class is not registered.
std::string RegisteredArticleSaverLibrary();

}  // namespace qbx::saver
