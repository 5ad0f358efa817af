// The toolbar library as the browser and the registration tool meet it: loaded from the program
// folder, asked through its four exports only, registering into the sandbox's own hives.
#include "browser_toolbar/server/band_classes.h"
#include "platform/com/band_interfaces.h"
#include "platform/com/class_factory.h"
#include "platform/com/com_runtime.h"
#include "platform/com/component_categories.h"
#include "platform/module/module.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Registration must write exactly this text as the server path, since a later test compares the
// two as strings.
const std::string kLibrary = std::string(QBX_PROGRAM_DIR) + "/QuillboxExpress.dll";

using EntryFunction = HRESULT (*)();

// Loads the library for each test and looks up its entry points by name. The pointers are good
// only while the module is loaded, so tests must release their objects before TearDown frees it.
class ToolbarServer : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibrary(kLibrary.c_str());
    ASSERT_NE(module_, nullptr) << LastLoadErrorText();
    getClassObject_ =
        reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module_, "DllGetClassObject"));
    canUnloadNow_ = reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(module_, "DllCanUnloadNow"));
    register_ = reinterpret_cast<EntryFunction>(GetProcAddress(module_, "DllRegisterServer"));
    unregister_ = reinterpret_cast<EntryFunction>(GetProcAddress(module_, "DllUnregisterServer"));
    // A fatal failure in SetUp skips the test body, so tests can call the four pointers without
    // checking them.
    ASSERT_TRUE(getClassObject_ && canUnloadNow_ && register_ && unregister_);
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed, so the module may be null here.
    if (module_) FreeLibrary(module_);
  }

  // Returns a factory holding one reference that the caller must release. Until then the library
  // answers S_FALSE when asked whether it can be unloaded.
  IClassFactory* Factory(const CLSID& clsid) {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(getClassObject_(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    return factory;
  }

  HMODULE module_ = nullptr;
  DllGetClassObjectFunction getClassObject_ = nullptr;
  DllCanUnloadNowFunction canUnloadNow_ = nullptr;
  EntryFunction register_ = nullptr;
  EntryFunction unregister_ = nullptr;
};

// Lists the names the library defines for others, by running nm and reading its output. If the
// command cannot be started or prints nothing, the list is empty and the exact comparison in the
// test fails.
std::vector<std::string> DynamicExports(const std::string& library) {
  std::vector<std::string> names;
  const std::string command = "nm -D --defined-only '" + library + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    char address[64], type[8], name[400];
    // A line has an address, a type letter and a name, and only lines with all three count. Each
    // width is one less than its buffer, as 63 for 64, to leave room for the closing zero.
    if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3) names.emplace_back(name);
  }
  pclose(pipe);
  return names;
}

// Counts the values under the browser's toolbar key by asking for index 0, 1, 2 and so on until a
// call fails. A missing key counts as 0, the same as an empty one.
int ToolbarValues() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kBrowserToolbarKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  int count = 0;
  for (DWORD index = 0;; ++index) {
    char name[128];
    // Must be set anew in each round: the call replaces it with the length of the name it found,
    // and a longer name after that would not fit.
    DWORD size = sizeof name;
    if (RegEnumValue(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ++count;
  }
  RegCloseKey(key);
  return count;
}

// Reads a text value of a class key or of a subkey given in sub; a null name means the default
// value. The two markers let a test tell a missing key from a missing value.
std::string ClassValue(const CLSID& clsid, const std::string& sub, const char* name) {
  HKEY key = nullptr;
  const std::string path = "CLSID\\" + GuidText(clsid) + sub;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char data[512] = {};
  // One byte less than the zeroed buffer, so the last byte stays zero and the text ends even if
  // the stored data has no terminator.
  DWORD size = sizeof data - 1;
  const LONG rc = RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? std::string(data) : "<no value>";
}

TEST_F(ToolbarServer, ExportsExactlyTheFourEntryPoints) {
  std::vector<std::string> exports = DynamicExports(kLibrary);
  // The expected list is alphabetical, so the exports are sorted first. Comparing whole lists
  // catches an extra export as well as a missing one.
  std::sort(exports.begin(), exports.end());
  EXPECT_EQ(exports, (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                               "DllRegisterServer", "DllUnregisterServer"}));
}

TEST_F(ToolbarServer, UnknownClassGivesNoFactory) {
  const CLSID other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // Starts non-null, so the null checked below must have been written by the refusing call.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject_(other, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(canUnloadNow_(), S_OK);
}

TEST_F(ToolbarServer, FactoryAloneKeepsTheLibraryAndLocksDoNot) {
  IClassFactory* factory = Factory(CLSID_ToolbarBand);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(canUnloadNow_(), S_FALSE);  // only the factory is alive
  EXPECT_EQ(factory->LockServer(TRUE), E_NOTIMPL);
  void* unknown = nullptr;
  // The refused query must not add a reference, otherwise the single Release below would not free
  // the factory and the library would still report S_FALSE.
  EXPECT_EQ(factory->QueryInterface(IID_IDispatch, &unknown), E_NOINTERFACE);
  EXPECT_EQ(unknown, nullptr);
  factory->Release();
  EXPECT_EQ(canUnloadNow_(), S_OK);  // the lock did not hold it
}

TEST_F(ToolbarServer, CreateInstanceRefusesAggregationAndUnansweredInterfaces) {
  struct Case {
    const char* name;
    CLSID clsid;
    IID iid;
    bool withOuter;
    HRESULT expected;
  };
  // The first case asks for IDeskBand, which the toolbar band does answer, so the outer object is
  // the only reason for refusal. The others pass no outer object and fail on the interface alone.
  const Case cases[] = {
      {"outer object", CLSID_ToolbarBand, IID_IDeskBand, true, CLASS_E_NOAGGREGATION},
      {"toolbar: no context menu", CLSID_ToolbarBand, IID_IContextMenu, false, E_NOINTERFACE},
      {"panel: no persistence", CLSID_PanelBand, IID_IPersistStream, false, E_NOINTERFACE},
      {"panel: no event sink", CLSID_PanelBand, IID_IDispatch, false, E_NOINTERFACE},
      {"taskbar: no event sink", CLSID_TaskbarBand, IID_IDispatch, false, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IClassFactory* factory = Factory(c.clsid);
    ASSERT_NE(factory, nullptr);
    void* object = reinterpret_cast<void*>(1);
    // Any object serves as the outer one: the factory refuses before calling it.
    IUnknown* outer = c.withOuter ? static_cast<IUnknown*>(factory) : nullptr;
    EXPECT_EQ(factory->CreateInstance(outer, c.iid, &object), c.expected);
    EXPECT_EQ(object, nullptr);
    // The factory has to go first, since it alone would make the next answer S_FALSE and hide
    // whether a band was left behind.
    factory->Release();
    EXPECT_EQ(canUnloadNow_(), S_OK);  // the refused object did not stay alive
  }
}

// Creates each band without giving it a site, asks for its sizes, mode and title, then checks its
// identity and its input interface. Every reference must be returned by the end of a round, as the
// library is then asked whether it can go.
TEST_F(ToolbarServer, BandsAnswerTheirInterfacesAndBandInformation) {
  struct Case {
    const char* name;
    CLSID clsid;
    POINTL minimum;
    POINTL actual;
    DWORD modeFlags;
    std::u16string title;  // what the title holds after the call; "untouched" keeps the marker
  };
  const Case cases[] = {
      {"toolbar", CLSID_ToolbarBand, {35, 22}, {0, 120}, DBIMF_NORMAL, u""},
      {"panel", CLSID_PanelBand, {10, 10}, {0, 0}, DBIMF_VARIABLEHEIGHT, u"Quillbox Express"},
      {"taskbar", CLSID_TaskbarBand, {24, 24}, {0, 0}, DBIMF_NORMAL, u"untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IClassFactory* factory = Factory(c.clsid);
    ASSERT_NE(factory, nullptr);
    IDeskBand* band = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDeskBand, reinterpret_cast<void**>(&band)), S_OK);
    // The band does not need its factory any more. Releasing it here leaves the band as the only
    // thing that can hold the library.
    factory->Release();
    EXPECT_EQ(canUnloadNow_(), S_FALSE);  // the band is alive
    EXPECT_EQ(band->GetBandInfo(0, 0, nullptr), E_INVALIDARG);
    DESKBANDINFO info{};
    std::u16string marker = u"untouched";
    // The structure was zeroed, so the nine letters are followed by a terminator. Afterwards the
    // taskbar band has left the marker alone, the toolbar band has emptied the title and the panel
    // has written its own.
    std::copy(marker.begin(), marker.end(), info.wszTitle);
    info.dwMask = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL | DBIM_TITLE |
                  DBIM_MODEFLAGS | DBIM_BKCOLOR;
    ASSERT_EQ(band->GetBandInfo(1, DBIF_VIEWMODE_NORMAL, &info), S_OK);
    EXPECT_EQ(info.ptMinSize.x, c.minimum.x);
    EXPECT_EQ(info.ptMinSize.y, c.minimum.y);
    EXPECT_EQ(info.ptMaxSize.x, -1);
    EXPECT_EQ(info.ptMaxSize.y, -1);
    EXPECT_EQ(info.ptIntegral.x, 1);
    // Only the height of the actual size is compared; the x values in the table go unused.
    EXPECT_EQ(info.ptActual.y, c.actual.y);
    EXPECT_EQ(info.dwModeFlags, c.modeFlags);
    EXPECT_EQ(std::u16string(info.wszTitle), c.title);
    // The mask works both ways: it asks for fields, and the band clears the bit of one it does not
    // supply, here the background colour.
    EXPECT_EQ(info.dwMask & DBIM_BKCOLOR, 0u);

    // Every interface reaches the same object: IUnknown from any of them is one pointer.
    IUnknown* fromBand = nullptr;
    ASSERT_EQ(band->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromBand)), S_OK);
    IInputObject* input = nullptr;
    ASSERT_EQ(band->QueryInterface(IID_IInputObject, reinterpret_cast<void**>(&input)), S_OK);
    IUnknown* fromInput = nullptr;
    ASSERT_EQ(input->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromInput)), S_OK);
    EXPECT_EQ(fromBand, fromInput);
    // S_FALSE is a success code, so the test compares with it exactly; SUCCEEDED would also accept
    // S_OK, the opposite answer.
    EXPECT_EQ(input->HasFocusIO(), S_FALSE);
    EXPECT_EQ(input->TranslateAcceleratorIO(nullptr), S_FALSE);
    fromInput->Release();
    input->Release();
    fromBand->Release();
    band->Release();
    EXPECT_EQ(canUnloadNow_(), S_OK);
  }
}

TEST_F(ToolbarServer, RegistersOnceAndUnregistersEveryPiece) {
  ASSERT_EQ(register_(), S_OK);
  // A class key changed behind the library's back is rewritten by a second registration.
  HKEY key = nullptr;
  const std::string server = "CLSID\\" + GuidText(CLSID_ToolbarBand) + "\\InprocServer32";
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, server.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // The size counts the terminator: ten characters and a zero make 11.
  ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("/elsewhere"), 11),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(register_(), S_OK);

  // Two registrations have run by now, and still there is one value: the second wrote over the
  // first instead of adding another.
  EXPECT_EQ(ToolbarValues(), 1);
  for (const CLSID& clsid : {CLSID_PanelBand, CLSID_TaskbarBand, CLSID_ToolbarBand}) {
    EXPECT_EQ(ClassValue(clsid, "", nullptr), "Quillbox Express");
    EXPECT_EQ(ClassValue(clsid, "\\InprocServer32", nullptr), kLibrary);
    EXPECT_EQ(ClassValue(clsid, "\\InprocServer32", "ThreadingModel"), "Apartment");
  }
  EXPECT_TRUE(ClassImplementsCategory(CLSID_PanelBand, CATID_InfoBand));
  EXPECT_TRUE(ClassImplementsCategory(CLSID_TaskbarBand, CATID_DeskBand));
  // The toolbar band is announced through the value counted above and not through a category,
  // unlike the other two.
  EXPECT_FALSE(ClassImplementsCategory(CLSID_ToolbarBand, CATID_DeskBand));

  // A class key tree already gone does not fail the removal.
  ASSERT_EQ(SHDeleteKey(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidText(CLSID_TaskbarBand)).c_str()),
            ERROR_SUCCESS);
  EXPECT_EQ(unregister_(), S_OK);
  EXPECT_EQ(ToolbarValues(), 0);
  for (const CLSID& clsid : {CLSID_PanelBand, CLSID_TaskbarBand, CLSID_ToolbarBand}) {
    // Demands that the key itself is gone; a key left behind without its value would give the
    // other marker.
    EXPECT_EQ(ClassValue(clsid, "", nullptr), "<no key>");
  }
  // The toolbar value already gone: the last step fails.
  EXPECT_EQ(unregister_(), SELFREG_E_CLASS);
}

TEST_F(ToolbarServer, RegistrationThatCannotWriteReportsTheClassError) {
  // The installation's hives in a folder that cannot exist (its parent is a file): as without
  // the rights to the installation's folder, also for root.
  const std::string blocker = std::string(std::getenv("TMPDIR")) + "/a-file";
  std::fclose(std::fopen(blocker.c_str(), "w"));
  // Copied into a string, because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string saved = std::getenv("QBX_MACHINE_REGISTRY_DIR");
  setenv("QBX_MACHINE_REGISTRY_DIR", (blocker + "/machine").c_str(), 1);
  // These are EXPECT and not ASSERT, so that a failure still reaches the line that restores the
  // variable. Left changed, it would send later registry writes in this process to the blocked
  // folder.
  EXPECT_EQ(register_(), SELFREG_E_CLASS);
  EXPECT_EQ(unregister_(), SELFREG_E_CLASS);
  setenv("QBX_MACHINE_REGISTRY_DIR", saved.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // the bands' windows are widgets
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
