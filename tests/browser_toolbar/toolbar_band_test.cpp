// The toolbar band inside a site of the test's own: its windows, the Save menu's texts and
// states, the switches kept in the registry, and the browser events.
#include "browser_toolbar/toolbar_band/save_menu.h"
#include "browser_toolbar/toolbar_band/toolbar_band.h"
#include "browser_toolbar/toolbar_band/toolbar_settings.h"
#include "tests/browser_toolbar/test_site.h"
#include "platform/com/class_factory.h"
#include "platform/ui/system_window.h"
#include "shared_capture/book_client/book_client_testing.h"
#include "shared_capture/settings/settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

// A browser that counts what the band asks of it.
class CountingBrowser final : public IWebBrowser2, public IConnectionPointContainer, public IConnectionPoint {
 public:
  // A refused interface leaves the caller with null, because the pointer is cleared before the
  // comparison. IConnectionPoint is not answered here; the band gets it from FindConnectionPoint
  // instead.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    // Several bases carry an IUnknown of their own, so the cast through IWebBrowser2 fixes which
    // one is handed out. IUnknown, IDispatch and IWebBrowser2 thus give one and the same pointer.
    if (riid == IID_IUnknown || riid == IID_IWebBrowser2 || riid == IID_IDispatch) {
      *object = static_cast<IWebBrowser2*>(this);
    } else if (riid == IID_IConnectionPointContainer) {
      *object = static_cast<IConnectionPointContainer*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // The count starts at 1 for the test itself and nothing is deleted at zero, since the browser
  // lives on the test's stack. A final count of 1 therefore means that each reference handed out
  // has come back.
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT GoBack() override { return S_OK; }
  HRESULT GoForward() override { return S_OK; }
  HRESULT Navigate(BSTR, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return S_OK; }
  HRESULT Refresh() override {
    ++refreshes;
    return S_OK;
  }
  HRESULT Stop() override { return S_OK; }
  HRESULT get_Document(IDispatch** document) override {
    *document = nullptr;
    return S_FALSE;
  }
  HRESULT get_LocationName(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_LocationURL(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_Busy(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_HWND(LONG*) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    if (!(iid == DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
    *point = this;
    AddRef();
    return S_OK;
  }
  HRESULT GetConnectionInterface(IID*) override { return E_NOTIMPL; }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
  // Takes a reference on the sink, as a connection point must, and holds it until Unadvise. The
  // cookie is the fixed 7, so a test can tell that the band hands back the value it was given
  // here.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    sink->AddRef();
    this->sink = sink;
    *cookie = 7;
    return S_OK;
  }
  // Each cookie is recorded, even when no sink is held, and is not compared with the one from
  // Advise. Setting the sink to null keeps a second call from releasing the same reference twice.
  HRESULT Unadvise(DWORD cookie) override {
    unadvised.push_back(cookie);
    if (sink) sink->Release();
    sink = nullptr;
    return S_OK;
  }

  std::atomic<ULONG> references{1};
  int refreshes = 0;
  IUnknown* sink = nullptr;
  std::vector<DWORD> unadvised;
};

// Creates a band without an outer object and returns it with one reference, which the caller must
// release. The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns
// a value.
template <typename Interface>
Interface* NewBand(REFIID iid) {
  Interface* band = nullptr;
  EXPECT_EQ(CreateUnaggregated<ToolbarBand>(nullptr, iid, reinterpret_cast<void**>(&band)), S_OK);
  return band;
}

class ToolbarBandTest : public testing::Test {
 protected:
  // The book library of the build's program folder gives the bands their texts.
  void SetUp() override { BookClient::SetProgramFolderForTesting(std::string(QBX_PROGRAM_DIR) + "/"); }
  // The folder belongs to the class BookClient and not to this fixture, so it outlasts a test and
  // has to be set again here.
  void TearDown() override { BookClient::SetProgramFolderForTesting(""); }

  // Must stay declared before siteWindow_, which is built from it: members are constructed in this
  // order and destroyed in the reverse one.
  QWidget siteWidget_;
  SystemWindow siteWindow_{siteWidget_, "site", "ReBarWindow32"};
};

// Walks one band through its whole life: two sites it must refuse, one it accepts, the same site
// again, closing, and the site taken away. The steps build on each other, so their order matters.
TEST_F(ToolbarBandTest, SiteDecidesWhetherTheWindowsExist) {
  IObjectWithSite* band = NewBand<IObjectWithSite>(IID_IObjectWithSite);
  CountingBrowser browser;
  // With a null window TestSite refuses IOleWindow, although it offers the other two interfaces.
  // The next site is the reverse: it has a window but no IInputObjectSite. The band needs both and
  // answers E_FAIL to either.
  TestSite noWindow(nullptr, true, &browser);
  EXPECT_EQ(band->SetSite(noWindow.Unknown()), E_FAIL);
  TestSite noInputSite(siteWindow_.Handle(), false, nullptr);
  EXPECT_EQ(band->SetSite(noInputSite.Unknown()), E_FAIL);
  EXPECT_EQ(band->SetSite(nullptr), S_OK);

  TestSite site(siteWindow_.Handle(), true, &browser);
  ASSERT_EQ(band->SetSite(site.Unknown()), S_OK);
  // The way back to the class has to go through the interface the pointer was obtained as. With
  // several bases each interface sits at its own address, and static_cast makes the adjustment
  // that a reinterpret_cast would miss.
  auto* toolbar = static_cast<ToolbarBand*>(static_cast<IObjectWithSite*>(band));
  const HWND reflector = toolbar->ReflectorWindow();
  ASSERT_NE(reflector, nullptr);
  EXPECT_EQ(GetClassName(reflector), "ExpressToolBarClass");
  IDeskBand* deskBand = nullptr;
  ASSERT_EQ(band->QueryInterface(IID_IDeskBand, reinterpret_cast<void**>(&deskBand)), S_OK);
  // GetWindow gives the toolbar control, a different window from the reflector checked above.
  HWND control = nullptr;
  ASSERT_EQ(deskBand->GetWindow(&control), S_OK);
  EXPECT_EQ(GetClassName(control), "ToolbarWindow32");

  // A second site while the windows exist makes no second reflector window.
  ASSERT_EQ(band->SetSite(site.Unknown()), S_OK);
  EXPECT_EQ(toolbar->ReflectorWindow(), reflector);
  IInputObjectSite* held = nullptr;
  EXPECT_EQ(band->GetSite(IID_IInputObjectSite, reinterpret_cast<void**>(&held)), S_OK);
  ASSERT_NE(held, nullptr);
  // GetSite hands out a reference of its own, which has to be given back.
  held->Release();

  EXPECT_EQ(deskBand->CloseDW(0), S_OK);
  EXPECT_FALSE(IsWindow(reflector));
  EXPECT_EQ(band->SetSite(nullptr), S_OK);
  // Starts as a non-null value, so the null found afterwards proves that the failing GetSite
  // cleared it.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(band->GetSite(IID_IUnknown, &none), E_FAIL);
  EXPECT_EQ(none, nullptr);
  deskBand->Release();
  band->Release();
  EXPECT_EQ(browser.references, 1u) << "the band let go of the browser";
}

TEST_F(ToolbarBandTest, SwitchesToggleAndAreKeptInTheRegistry) {
  CountingBrowser browser;
  TestSite site(siteWindow_.Handle(), true, &browser);
  IObjectWithSite* band = NewBand<IObjectWithSite>(IID_IObjectWithSite);
  ASSERT_EQ(band->SetSite(site.Unknown()), S_OK);
  const HWND reflector = static_cast<ToolbarBand*>(band)->ReflectorWindow();

  // Each command flips its switch, so the values of 1 below need all three to start off.
  // SendMessage returns only after the window has handled the command, so the registry can be read
  // straight away.
  for (UINT command : {32791u, 32792u, 32793u}) SendMessage(reflector, WM_COMMAND, command, 0);
  EXPECT_EQ(ReadToolbarSwitch(kHandToolValue), 1);
  EXPECT_EQ(ReadToolbarSwitch(kBlockFlashValue), 1);
  EXPECT_EQ(ReadToolbarSwitch(kBlockGifValue), 1);
  EXPECT_EQ(browser.refreshes, 0) << "turning blocking on needs no reload";
  // The second 32793 takes the GIF switch from 1 back to 0, and the refresh count goes from 0 to
  // 1.
  SendMessage(reflector, WM_COMMAND, 32793, 0);
  EXPECT_EQ(ReadToolbarSwitch(kBlockGifValue), 0);
  EXPECT_EQ(browser.refreshes, 1) << "turning blocking off reloads the page";
  // Reads the stored value by its own name as well, so that the result does not rest on
  // ReadToolbarSwitch alone.
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kToolbarSettingsKey, "BlockGif", 9), 0u);
  SendMessage(reflector, WM_COMMAND, 40000, 0);  // not a command of the band: nothing
  EXPECT_EQ(browser.refreshes, 1);

  static_cast<IDeskBand*>(static_cast<ToolbarBand*>(band))->CloseDW(0);
  band->SetSite(nullptr);
  band->Release();
}

TEST_F(ToolbarBandTest, QuitEventsDisconnectWhileABrowserIsHeld) {
  CountingBrowser browser;
  TestSite site(siteWindow_.Handle(), true, &browser);
  IDispatch* sink = NewBand<IDispatch>(IID_IDispatch);
  // Casts down to the class and up to another base without taking a reference, so the single
  // Release of sink at the end is enough.
  auto* withSite = static_cast<IObjectWithSite*>(static_cast<ToolbarBand*>(sink));
  ASSERT_EQ(withSite->SetSite(site.Unknown()), S_OK);
  ASSERT_NE(browser.sink, nullptr) << "the band listens to the browser's events";

  // Missing parameters are refused before the event counts: the list of cookies is still empty
  // further down, although this was a quit event.
  EXPECT_EQ(sink->Invoke(DISPID_ONQUIT, IID_IUnknown, 0, DISPATCH_METHOD, nullptr, nullptr,
                         nullptr, nullptr),
            E_INVALIDARG);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_IUnknown, 0, DISPATCH_METHOD, &none,
                         nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_TRUE(browser.unadvised.empty());
  EXPECT_EQ(sink->Invoke(DISPID_ONQUIT, IID_IUnknown, 0, DISPATCH_METHOD, &none, nullptr, nullptr,
                         nullptr),
            S_OK);
  EXPECT_EQ(browser.unadvised, (std::vector<DWORD>{7}));

  // Without a site the browser is let go of; a late quit event then does nothing.
  ASSERT_EQ(withSite->SetSite(site.Unknown()), S_OK);  // connects again
  ASSERT_EQ(withSite->SetSite(nullptr), S_OK);
  EXPECT_EQ(sink->Invoke(DISPID_QUIT, IID_IUnknown, 0, DISPATCH_METHOD, &none, nullptr, nullptr,
                         nullptr),
            S_OK);
  // Still only the 7 from the first quit: neither clearing the site nor the late event called
  // Unadvise for the second connection.
  EXPECT_EQ(browser.unadvised.size(), 1u);
  static_cast<ToolbarBand*>(sink)->CloseDW(0);
  // The second Advise left the browser holding a reference to the band. It is given back here,
  // before the test's own one, or the band would outlive the test. The cookie 0 is merely
  // recorded, after the last check of the list.
  if (browser.sink) browser.Unadvise(0);
  sink->Release();
}

TEST(SaveMenu, ResourceTextsAndStatesFollowTheMainApplicationAndTheSelection) {
  // This test stands outside the fixture and sets its own folder, one with no library in it, so
  // that the menu has to use its built-in texts.
  BookClient::SetProgramFolderForTesting(std::string(std::getenv("TMPDIR")) + "/no-library/");
  SaveMenu menu;
  const std::vector<std::pair<unsigned, const char*>> texts = {
      {32781, "Save current page..."}, {32794, "Save the selection..."},
      {32795, "More save items..."},   {32791, "Hand tool"},
      {32792, "Block flash"},          {32793, "Block GIF"},
      {32771, "Launch Quillbox"}};
  for (const auto& [command, text] : texts) {
    ASSERT_NE(menu.Item(command), nullptr) << command;
    EXPECT_EQ(menu.Item(command)->text().toStdString(), text) << "no localized text: the resource's";
  }
  EXPECT_EQ(menu.actions().size(), 11) << "seven items and four separators";

  struct Case {
    const char* name;
    SaveMenuState state;
    std::vector<unsigned> enabled;
  };
  // In the first case a selection is present but 32794 stays disabled: saving a selection needs
  // the main application too. Items missing from a list must be disabled, not just left unchecked
  // by the test.
  const Case cases[] = {
      {"without the main application", {false, true, false, false, false}, {32781, 32791, 32792, 32793}},
      {"main application, no selection", {true, false, false, false, false},
       {32781, 32795, 32791, 32792, 32793, 32771}},
      {"main application and a selection", {true, true, false, false, false},
       {32781, 32794, 32795, 32791, 32792, 32793, 32771}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One menu serves all the cases, so Prepare must set each item anew. Item 32771, for example,
    // is off after the first case and on after the second.
    menu.Prepare(c.state);
    for (const auto& [command, text] : texts) {
      const bool expected =
          std::find(c.enabled.begin(), c.enabled.end(), command) != c.enabled.end();
      EXPECT_EQ(menu.Item(command)->isEnabled(), expected) << text;
    }
  }
  // The last three flags are the check marks of 32791, 32792 and 32793 in that order: true, false,
  // true.
  menu.Prepare({false, false, true, false, true});
  EXPECT_TRUE(menu.Item(32791)->isChecked());
  EXPECT_FALSE(menu.Item(32792)->isChecked());
  EXPECT_TRUE(menu.Item(32793)->isChecked());
  BookClient::SetProgramFolderForTesting("");
}

}  // namespace

int main(int argc, char** argv) {
  // Has to exist before the tests run, because Qt widgets, such as the fixture's, cannot be
  // created without an application object.
  QApplication app(argc, argv);
  // A book library that cannot be loaded says so in a box: into a file, not on the screen.
  setenv("QBX_MESSAGE_BOX_LOG", (std::string(std::getenv("TMPDIR")) + "/boxes.log").c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
