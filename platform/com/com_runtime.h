// Object creation: CoCreateInstance finds an in-process server through the registry stand-in
// (HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32, default value = the library's path), loads it
// and asks its DllGetClassObject for the class factory. Initialization is bookkeeping only.
#pragma once

#include "platform/com/class_factory.h"
#include "platform/com/com_base.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;

constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

constexpr HRESULT HRESULT_FROM_WIN32(DWORD code) {
  return code == 0 ? S_OK : static_cast<HRESULT>((code & 0xFFFFu) | 0x80070000u);
}

// S_OK for the first call of a thread, S_FALSE for each further one; each needs its
// CoUninitialize. The last CoUninitialize of a thread unloads the libraries that say they can go.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
HRESULT OleInitialize(void* reserved);  // also initializes COM for the thread
void OleUninitialize();
// Calls of CoInitialize (including OleInitialize's) not yet matched on this thread.
int ComInitializationCount();

// Results: REGDB_E_CLASSNOTREG when the class has no InprocServer32 path (or no in-process
// context was asked for); HRESULT_FROM_WIN32(2) or (193) when its library is missing or cannot be
// loaded; CO_E_ERRORINDLL when it has no DllGetClassObject; else what DllGetClassObject and
// IClassFactory::CreateInstance answer. *object is null on every failure.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID riid,
                         void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object);
// Unloads every library loaded for object creation whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();
