/*
 * Keeps component categories in the registry, with CategoriesManager as the COM interface over a
 * few key helpers. A category is a key under "Component Categories" holding one description per
 * locale. A class's membership is a key named after the category in the class's implemented or
 * required list; no value is written, so the key's presence is the whole record. The four class
 * methods differ only in the list and the helper they choose. Batches are not rolled back: when an
 * entry fails, those before it stay written or removed.
 */
#include "platform/com/component_categories.h"

#include "platform/com/class_factory.h"
#include "platform/com/ref_count.h"
#include "platform/registry/registry.h"

#include <atomic>
#include <string>

namespace {

constexpr const char* kImplemented = "Implemented Categories";
constexpr const char* kRequired = "Required Categories";

std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + GuidText(clsid); }

// Closes the key as soon as it exists, because callers need only its presence, not a handle.
bool CreateKey(const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

HRESULT AddClassCategories(REFCLSID clsid, const char* kind, ULONG count, CATID* categories) {
  // A null array is accepted with a count of zero; the call then adds nothing and succeeds.
  if (count > 0 && !categories) return E_INVALIDARG;
  for (ULONG i = 0; i < count; ++i) {
    if (!CreateKey(ClassKey(clsid) + "\\" + kind + "\\" + GuidText(categories[i]))) return E_FAIL;
  }
  return S_OK;
}

// A category key that is not there is no failure; the list key goes when it is left empty.
HRESULT RemoveClassCategories(REFCLSID clsid, const char* kind, ULONG count, CATID* categories) {
  if (count > 0 && !categories) return E_INVALIDARG;
  const std::string list = ClassKey(clsid) + "\\" + kind;
  for (ULONG i = 0; i < count; ++i) {
    const LONG status =
        RegDeleteKey(HKEY_CLASSES_ROOT, (list + "\\" + GuidText(categories[i])).c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return E_FAIL;
  }
  // Also tried when `count` is zero; the result is ignored because a list that stays, or was never
  // there, is no error.
  RegDeleteKey(HKEY_CLASSES_ROOT, list.c_str());  // refused while other categories remain
  return S_OK;
}

// Has no data besides its reference count, so separate instances all act on the same registry
// keys.
class CategoriesManager final : public ICatRegister {
  QBX_COM_REFCOUNT

 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ICatRegister) {
      *object = static_cast<ICatRegister*>(this);
      // The pointer handed out carries its own reference, which the caller must release.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  HRESULT RegisterCategories(ULONG count, CATEGORYINFO* categories) override {
    if (count > 0 && !categories) return E_INVALIDARG;
    for (ULONG i = 0; i < count; ++i) {
      const std::string path = "Component Categories\\" + GuidText(categories[i].catid);
      HKEY key = nullptr;
      if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return E_FAIL;
      }
      std::u16string description;
      for (const OLECHAR* c = categories[i].szDescription;
           *c && c < categories[i].szDescription + 128; ++c) {
        description += *c;
      }
      // The BSTR exists only to reach Utf8FromBstr; the result is a separate string, so the BSTR
      // can be freed at once.
      BSTR text = SysAllocStringLen(description.data(), static_cast<UINT>(description.size()));
      const std::string utf8 = Utf8FromBstr(text);
      SysFreeString(text);
      char name[16];
      // The value name is the locale in lower-case hexadecimal without padding: lcid 1033 becomes
      // "409".
      std::snprintf(name, sizeof name, "%lx", static_cast<unsigned long>(categories[i].lcid));
      // The stored size includes the closing zero: a 5-byte description is written as 6 bytes.
      const LONG status = RegSetValueEx(key, name, 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(utf8.c_str()),
                                        static_cast<DWORD>(utf8.size() + 1));
      RegCloseKey(key);
      if (status != ERROR_SUCCESS) return E_FAIL;
    }
    return S_OK;
  }
  HRESULT UnRegisterCategories(ULONG count, CATID* categories) override {
    if (count > 0 && !categories) return E_INVALIDARG;
    for (ULONG i = 0; i < count; ++i) {
      // The result is not looked at, so S_OK does not tell whether the category was there.
      SHDeleteKey(HKEY_CLASSES_ROOT, ("Component Categories\\" + GuidText(categories[i])).c_str());
    }
    return S_OK;
  }
  HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID* categories) override {
    return AddClassCategories(clsid, kImplemented, count, categories);
  }
  HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID* categories) override {
    return RemoveClassCategories(clsid, kImplemented, count, categories);
  }
  HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID* categories) override {
    return AddClassCategories(clsid, kRequired, count, categories);
  }
  HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID* categories) override {
    return RemoveClassCategories(clsid, kRequired, count, categories);
  }

 private:
  // Private, so outside code can neither delete a manager nor put one on the stack; its life ends
  // through Release.
  ~CategoriesManager() = default;
};

}  // namespace

HRESULT CreateStdComponentCategoriesManager(IUnknown* outer, REFIID riid, void** object) {
  return CreateUnaggregated<CategoriesManager>(outer, riid, object);
}

bool ClassImplementsCategory(REFCLSID clsid, REFCATID catid) {
  HKEY key = nullptr;
  const std::string path = ClassKey(clsid) + "\\" + kImplemented + "\\" + GuidText(catid);
  // Only the implemented list counts, not the required one, and any failure to open the key reads
  // as false.
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}
