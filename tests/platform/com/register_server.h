// Registers an in-process server library for a class in the test's sandbox hive
// (HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 = the library's path).
#pragma once

#include "platform/com/com_base.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <string>

inline void RegisterServer(REFCLSID clsid, const std::string& library) {
  HKEY key = nullptr;
  const std::string path = "CLSID\\" + GuidText(clsid) + "\\InprocServer32";
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(library.c_str()),
                          static_cast<DWORD>(library.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}
