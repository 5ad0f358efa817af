/*
 * Tests creating COM objects from libraries named in the registry, the per-thread initialization
 * count, and the component category manager. The creation tests write a library path under the
 * class's key, ask for an object or its factory, and then look at the library through dlopen to
 * see whether it is loaded and how many objects it has alive. The category tests register through
 * the manager and check the result by lookup, by registry key and in the hive file. Interfaces are
 * held as raw pointers, so a missed Release would spoil later live counts and keep the server
 * loaded.
 */
#include "platform/com/com_runtime.h"
#include "platform/com/component_categories.h"
#include "platform/registry/registry.h"
#include "tests/platform/com/register_server.h"
#include "tests/platform/com/test_server_interface.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <string>

#include <QTemporaryDir>

namespace {

// {00021492-0000-0000-C000-000000000046} and {00021493-0000-0000-C000-000000000046}
constexpr CATID kDeskBand = {0x00021492, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CATID kInfoBand = {0x00021493, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {5E1D7A0C-3B52-4F1E-9A47-2C6B8D0F1AFF}
constexpr CLSID kUnregistered = {
    0x5E1D7A0C, 0x3B52, 0x4F1E, {0x9A, 0x47, 0x2C, 0x6B, 0x8D, 0x0F, 0x1A, 0xFF}};

// A key that cannot be opened for whatever reason counts as absent; an opened one is closed again
// before the answer.
bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// RTLD_NOLOAD yields a handle only when the library is already in the process, but that handle
// still takes a reference. Without the dlclose, the check itself would keep the library loaded.
bool ServerLoaded() {
  void* handle = ::dlopen(TEST_COM_SERVER, RTLD_NOW | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

// Gives 0 when the library is not loaded and -1 when it is loaded but does not export the counter,
// so a missing export cannot pass for "nothing alive". The count is read before dlclose, while the
// function's code is certain to be there.
LONG ServerLiveCount() {
  void* handle = ::dlopen(TEST_COM_SERVER, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return 0;
  auto count = reinterpret_cast<TestServerLiveCountFunction>(::dlsym(handle, "TestServerLiveCount"));
  const LONG live = count ? count() : -1;
  ::dlclose(handle);
  return live;
}

// The server is registered anew before each test, and the temporary folder holds the files that
// stand for broken libraries.
class ComRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    RegisterServer(CLSID_TestAdder, TEST_COM_SERVER);
  }
  QTemporaryDir folder_;
};

TEST_F(ComRuntimeTest, RegisteredClassIsCreatedFromItsLibraryAndUnloadedWhenUnused) {
  // The first initialization on this thread, so it returns S_OK. It must be balanced by the
  // CoUninitialize below, because the library is dropped when the count gets back to 0.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  ITestAdder* adder = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER, IID_ITestAdder,
                             reinterpret_cast<void**>(&adder)),
            S_OK);
  ASSERT_NE(adder, nullptr);
  LONG sum = 0;
  EXPECT_EQ(adder->Add(2, 3, &sum), S_OK);
  EXPECT_EQ(sum, 5);
  // The factory is gone; only the object is alive, so the library must stay.
  EXPECT_EQ(ServerLiveCount(), 1);
  // With one object alive the server's DllCanUnloadNow answers S_FALSE, so this call has to leave
  // the library in place.
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ServerLoaded());
  adder->Release();
  CoUninitialize();  // the last one: unused libraries go
  EXPECT_FALSE(ServerLoaded());
}

TEST_F(ComRuntimeTest, FailedCreationLeavesNoObjectAndANullPointer) {
  struct Case {
    const char* name;
    IID iid;
    bool aggregate;
    HRESULT result;
  };
  // Each row has one reason to fail. The first asks without an outer object for an interface the
  // class does not list; the second asks for IUnknown, which the class does have, so the outer
  // object alone causes the refusal.
  const Case cases[] = {
      {"interface the class lacks", IID_ICatRegister, false, E_NOINTERFACE},
      {"aggregation", IID_IUnknown, true, CLASS_E_NOAGGREGATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* object = reinterpret_cast<void*>(0x1);
    // The value 0x10 points to no object, so the creation has to be refused before anything is
    // called through it.
    IUnknown* outer = c.aggregate ? reinterpret_cast<IUnknown*>(0x10) : nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, outer, CLSCTX_INPROC_SERVER, c.iid, &object),
              c.result);
    EXPECT_EQ(object, nullptr);
    // Factories are counted too, so 0 means that the factory used for the attempt has gone as
    // well.
    EXPECT_EQ(ServerLiveCount(), 0);
  }
}

TEST_F(ComRuntimeTest, ClassesThatCannotBeHadGiveTheSystemsCodes) {
  const std::string missing = folder_.filePath("Missing.so").toStdString();
  const std::string notALibrary = folder_.filePath("Text.so").toStdString();
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // loader tries the file.
  std::ofstream(notALibrary) << "text";
  // {5E1D7A0C-3B52-4F1E-9A47-2C6B8D0F1A2x}: registered to broken libraries.
  const CLSID toMissing = {0x5E1D7A0C, 0x3B52, 0x4F1E, {0x9A, 0x47, 0x2C, 0x6B, 0x8D, 0x0F, 0x1A, 0x21}};
  const CLSID toText = {0x5E1D7A0C, 0x3B52, 0x4F1E, {0x9A, 0x47, 0x2C, 0x6B, 0x8D, 0x0F, 0x1A, 0x22}};
  const CLSID toNoEntry = {0x5E1D7A0C, 0x3B52, 0x4F1E, {0x9A, 0x47, 0x2C, 0x6B, 0x8D, 0x0F, 0x1A, 0x23}};
  const CLSID emptyPath = {0x5E1D7A0C, 0x3B52, 0x4F1E, {0x9A, 0x47, 0x2C, 0x6B, 0x8D, 0x0F, 0x1A, 0x24}};
  // No file of this name is created in the folder; only the registry mentions it.
  RegisterServer(toMissing, missing);
  RegisterServer(toText, notALibrary);
  RegisterServer(toNoEntry, NO_ENTRY_POINT_LIBRARY);
  // This library loads and has its entry point, so the failure comes from its own class table.
  RegisterServer(CLSID_NotServed, TEST_COM_SERVER);
  RegisterServer(emptyPath, "");
  struct Case {
    const char* name;
    CLSID clsid;
    DWORD context;
    HRESULT result;
  };
  // The rows follow the steps of creation: finding the registration, loading the library, finding
  // its entry point, asking it for the class. The two numeric codes are system errors in HRESULT
  // form: 0x80070002 carries error 2, file not found, and 0x800700C1 carries error 193, bad
  // executable format.
  const Case cases[] = {
      {"not registered", kUnregistered, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"no server path", emptyPath, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"only out-of-process asked for", CLSID_TestAdder, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
      {"library missing", toMissing, CLSCTX_INPROC_SERVER, static_cast<HRESULT>(0x80070002u)},
      {"library cannot be loaded", toText, CLSCTX_INPROC_SERVER, static_cast<HRESULT>(0x800700C1u)},
      {"library without DllGetClassObject", toNoEntry, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
      {"server does not serve the class", CLSID_NotServed, CLSCTX_INPROC_SERVER,
       CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, c.context, IID_IUnknown, &object), c.result);
    EXPECT_EQ(object, nullptr);
  }
  // With no place to store a result there is nothing to set to null, so the call reports the bad
  // pointer, although this class could be created.
  EXPECT_EQ(CoCreateInstance(CLSID_TestAdder, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr),
            E_POINTER);
}

TEST_F(ComRuntimeTest, ClassObjectIsTheServersFactory) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_TestAdder, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(ServerLiveCount(), 1);  // the factory itself
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  ITestAdder* adder = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITestAdder, reinterpret_cast<void**>(&adder)), S_OK);
  // The factory and the adder count one each; the lock held at this point is not counted as an
  // object.
  EXPECT_EQ(ServerLiveCount(), 2);
  // Pairs with LockServer(TRUE). A lock left behind would not show in the live count, but would
  // keep the library loaded for the tests that follow.
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  adder->Release();
  EXPECT_EQ(ServerLiveCount(), 0);
}

TEST(ComInitializationTest, CountsNestedCallsPerThread) {
  // Holds only if earlier tests on this thread balanced their own calls.
  EXPECT_EQ(ComInitializationCount(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // S_FALSE means already initialized, yet the call still counts and needs its own CoUninitialize.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  // OleInitialize adds to the same count, making 3, but answers S_OK here although the thread is
  // already initialized.
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(ComInitializationCount(), 3);
  // The count goes 3, 2, 1, 0 over the first three calls, and the fourth leaves it at 0 instead of
  // -1.
  OleUninitialize();
  CoUninitialize();
  CoUninitialize();
  CoUninitialize();  // one too many is ignored
  EXPECT_EQ(ComInitializationCount(), 0);
}

class ComponentCategoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This fixture registers no library for the manager's class before asking for it.
    ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ICatRegister, reinterpret_cast<void**>(&categories_)),
              S_OK);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the pointer may still be null.
    if (categories_) categories_->Release();
  }
  // GuidText supplies the braces, so the key has the form CLSID\{5E1D7A0C-...}.
  const std::string classKey_ = "CLSID\\" + GuidText(CLSID_TestAdder);
  ICatRegister* categories_ = nullptr;
};

TEST_F(ComponentCategoriesTest, ImplementedCategoryIsAKeyUnderTheClass) {
  // A modifiable copy, because the call takes a non-const pointer and the constant cannot be
  // passed as one.
  CATID desk = kDeskBand;
  ASSERT_EQ(categories_->RegisterClassImplCategories(CLSID_TestAdder, 1, &desk), S_OK);
  EXPECT_TRUE(KeyExists(classKey_ + "\\Implemented Categories\\{00021492-0000-0000-C000-000000000046}"));
  EXPECT_TRUE(ClassImplementsCategory(CLSID_TestAdder, kDeskBand));
  // The class now has an Implemented Categories key, so this shows that the lookup goes by the
  // category itself and not by that parent key.
  EXPECT_FALSE(ClassImplementsCategory(CLSID_TestAdder, kInfoBand));
  // As the system writes it, in the classes hive.
  std::ifstream hive(RegHiveFile(HKEY_CLASSES_ROOT));
  // The extra parentheses keep this from being read as a function declaration. The file is read
  // right after the registration, so the change must have reached the disk by then.
  const std::string text((std::istreambuf_iterator<char>(hive)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[CLSID\\{5E1D7A0C-3B52-4F1E-9A47-2C6B8D0F1A11}\\Implemented Categories\\"
                      "{00021492-0000-0000-C000-000000000046}]"),
            std::string::npos)
      << text;
}

TEST_F(ComponentCategoriesTest, RemovingACategoryKeepsTheOthersAndIsNoErrorWhenAbsent) {
  CATID both[] = {kDeskBand, kInfoBand};
  ASSERT_EQ(categories_->RegisterClassImplCategories(CLSID_TestAdder, 2, both), S_OK);
  CATID desk = kDeskBand;
  ASSERT_EQ(categories_->UnRegisterClassImplCategories(CLSID_TestAdder, 1, &desk), S_OK);
  EXPECT_FALSE(ClassImplementsCategory(CLSID_TestAdder, kDeskBand));
  EXPECT_TRUE(ClassImplementsCategory(CLSID_TestAdder, kInfoBand));
  CATID info = kInfoBand;
  ASSERT_EQ(categories_->UnRegisterClassImplCategories(CLSID_TestAdder, 1, &info), S_OK);
  // Removing the last category takes the parent key away too, while removing the first of two left
  // it and the other category in place.
  EXPECT_FALSE(KeyExists(classKey_ + "\\Implemented Categories"));
  // Removed again, or from a class whose key is gone altogether.
  EXPECT_EQ(categories_->UnRegisterClassImplCategories(CLSID_TestAdder, 1, &info), S_OK);
  EXPECT_EQ(categories_->UnRegisterClassImplCategories(kUnregistered, 1, &info), S_OK);
}

TEST_F(ComponentCategoriesTest, CategoryDescriptionIsStoredByLocale) {
  // Zeroed first, so the description copied in below without its terminator still ends in a zero.
  CATEGORYINFO info{};
  info.catid = kDeskBand;
  info.lcid = 0x409;
  const std::u16string description = u"Desk Band";
  std::copy(description.begin(), description.end(), info.szDescription);
  ASSERT_EQ(categories_->RegisterCategories(1, &info), S_OK);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT,
                         "Component Categories\\{00021492-0000-0000-C000-000000000046}", 0,
                         KEY_READ, &key),
            ERROR_SUCCESS);
  char value[64] = {};
  DWORD size = sizeof value;
  DWORD type = 0;
  // The value's name is the locale in hexadecimal without prefix or padding: 0x409 becomes "409".
  // The description went in as UTF-16 and comes back as narrow text.
  EXPECT_EQ(RegQueryValueEx(key, "409", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(value, "Desk Band");
}

TEST_F(ComponentCategoriesTest, ManagerAnswersOnlyItsInterfaces) {
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(categories_->QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // SetUp got this same interface without an outer object, so the outer pointer is what gets
  // refused here. It points to no object and must not be called.
  EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, reinterpret_cast<IUnknown*>(0x10),
                             CLSCTX_INPROC_SERVER, IID_ICatRegister, &object),
            CLASS_E_NOAGGREGATION);
}

}  // namespace
