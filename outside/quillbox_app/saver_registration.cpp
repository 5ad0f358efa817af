/*
 * Keeps the ArticleSaver's COM class registration under one key path built by ClassKey, so
 * writing, removing and reading back always agree. Registration stores its values one at a time
 * through SetText. The lookup reads the default value of the InprocServer32 subkey, where
 * registration put the library path.
 */
#include "outside/quillbox_app/saver_registration.h"

#include "shared_capture/article_saver/article_saver.h"
#include "platform/registry/registry.h"

namespace qbx::saver {
namespace {

std::string ClassKey() { return "CLSID\\" + GuidText(CLSID_ArticleSaver); }

bool SetText(const std::string& subkey, const char* name, const std::string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // REG_SZ data is counted in bytes with its terminating zero, hence size() + 1. A null name
  // writes the key's default value.
  const LONG result = RegSetValueEx(key, name, 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

}  // namespace

bool RegisterArticleSaver(const std::string& libraryPath) {
  const std::string server = ClassKey() + "\\InprocServer32";
  return SetText(ClassKey(), nullptr, "ArticleSaver") && SetText(server, nullptr, libraryPath) &&
         SetText(server, "ThreadingModel", "Apartment");
}

bool UnregisterArticleSaver() {
  // SHDeleteKey removes the subkeys too, so InprocServer32 goes with the class key.
  const LONG result = SHDeleteKey(HKEY_CLASSES_ROOT, ClassKey().c_str());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

std::string RegisteredArticleSaverLibrary() {
  HKEY key = nullptr;
  const std::string server = ClassKey() + "\\InprocServer32";
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, server.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char buffer[4096] = {};
  // The last byte is held back and stays zero, so the text ends even when the stored value has no
  // terminator.
  DWORD size = sizeof(buffer) - 1;
  DWORD type = 0;
  const LONG result = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return {};
  return buffer;
}

}  // namespace qbx::saver
