// Component categories as the system lays them out: a class that implements a category has the
// key "Implemented Categories\{catid}" under HKEY_CLASSES_ROOT\CLSID\{clsid}; a category's
// description is the value "409" of HKEY_CLASSES_ROOT\Component Categories\{catid}. The
// standard categories manager is built in: CoCreateInstance(CLSID_StdComponentCategoriesMgr)
// with IID_ICatRegister.
#pragma once

#include "platform/com/com_base.h"

using CATID = GUID;
using REFCATID = const CATID&;
using LCID = DWORD;

struct CATEGORYINFO {
  CATID catid;
  LCID lcid;
  OLECHAR szDescription[128];
};

// {0002E005-0000-0000-C000-000000000046}
inline constexpr CLSID CLSID_StdComponentCategoriesMgr = {
    0x0002E005, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {0002E012-0000-0000-C000-000000000046}
inline constexpr IID IID_ICatRegister = {0x0002E012, 0x0000, 0x0000,
                                         {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class ICatRegister : public IUnknown {
 public:
  virtual HRESULT RegisterCategories(ULONG count, CATEGORYINFO* categories) = 0;
  virtual HRESULT UnRegisterCategories(ULONG count, CATID* categories) = 0;
  virtual HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID* categories) = 0;
  virtual HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count,
                                                CATID* categories) = 0;
  virtual HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID* categories) = 0;
  virtual HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count,
                                               CATID* categories) = 0;

 protected:
  ~ICatRegister() = default;
};

// The built-in manager, for CoCreateInstance.
HRESULT CreateStdComponentCategoriesManager(IUnknown* outer, REFIID riid, void** object);
// Whether the class key carries "Implemented Categories\{catid}".
bool ClassImplementsCategory(REFCLSID clsid, REFCATID catid);
