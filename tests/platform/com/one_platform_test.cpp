// Two in-process servers created with CoCreateInstance share the program's platform: they find its
// windows, their message boxes reach its hook, and their windows live in its one window station.
#include "platform/com/com_runtime.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box.h"
#include "platform/windows/station_folder.h"
#include "platform/windows/window_entries.h"
#include "platform/windows/window_station.h"
#include "tests/platform/com/register_server.h"
#include "tests/platform/com/station_probe_interface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <QCoreApplication>

namespace {

// The host window only has to exist and be found. Its answer of 0 also differs from the modules'
// 0xA and 0xB.
class SilentHandler final : public MessageHandler {
 public:
  LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
};

// Releases the probe even when an ASSERT leaves the test early. A null probe is accepted, since
// creation may have failed.
class ProbeRelease {
 public:
  explicit ProbeRelease(IStationProbe* probe) : probe_(probe) {}
  ~ProbeRelease() {
    if (probe_) probe_->Release();
  }

 private:
  IStationProbe* probe_;
};

// Uses EXPECT because ASSERT needs a function that returns void; the caller checks the result for
// null.
IStationProbe* CreateProbe(REFCLSID clsid) {
  IStationProbe* probe = nullptr;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IStationProbe,
                             reinterpret_cast<void**>(&probe)),
            S_OK);
  return probe;
}

TEST(OnePlatformPerProcess, ModulesShareTheProgramsWindowsHooksAndWindowStation) {
  // QCoreApplication keeps referring to argc and argv, so they must stay valid as long as it
  // lives.
  static int argc = 1;
  static char name[] = "one_platform_test";
  static char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  RegisterServer(CLSID_StationProbeA, STATION_PROBE_A);
  RegisterServer(CLSID_StationProbeB, STATION_PROBE_B);

  SilentHandler hostHandler;
  // The handler is a local, so the window must be unpublished before the test ends.
  const HWND host = PublishWindow(&hostHandler, "Probe host window", "ProbeHost");
  ASSERT_NE(host, nullptr);
  std::vector<MessageBoxRequest> boxes;
  // Records each request and answers at once, so no box waits for a user. The lambda refers to the
  // local boxes, which is why the previous hook is put back at the end.
  const MessageBoxHook previous = SetMessageBoxHook([&](const MessageBoxRequest& request) {
    boxes.push_back(request);
    return IDNO;
  });

  IStationProbe* probeA = CreateProbe(CLSID_StationProbeA);
  IStationProbe* probeB = CreateProbe(CLSID_StationProbeB);
  // The guards come before the null checks, so if one probe fails the other is still released.
  ProbeRelease releaseA(probeA);
  ProbeRelease releaseB(probeB);
  ASSERT_NE(probeA, nullptr);
  ASSERT_NE(probeB, nullptr);

  struct Case {
    const char* name;
    IStationProbe* probe;
    const char* ownText;
    LRESULT answer;
  };
  // The two answers differ, so a reply shows which module's handler ran.
  const Case cases[] = {{"module A", probeA, "Probe A window", 0xA}, {"module B", probeB, "Probe B window", 0xB}};
  std::vector<HWND> moduleWindows;
  for (const Case& c : cases) {
    EXPECT_EQ(c.probe->FindWindowByText("Probe host window"), host) << c.name;
    EXPECT_EQ(c.probe->ShowMessageBox(host, c.name), IDNO) << c.name;
    ASSERT_FALSE(boxes.empty()) << c.name;
    EXPECT_EQ(boxes.back().text, c.name);
    EXPECT_EQ(boxes.back().owner, host) << c.name;
    const HWND own = c.probe->PublishOwnWindow(c.ownText, c.answer);
    ASSERT_NE(own, nullptr) << c.name;
    moduleWindows.push_back(own);
    // The program finds the module's window in its own table and reaches its handler directly.
    EXPECT_EQ(FindWindow(nullptr, c.ownText), own) << c.name;
    EXPECT_EQ(SendMessage(own, WM_USER + 1, 0, 0), c.answer) << c.name;
  }
  EXPECT_EQ(boxes.size(), 2u);
  // Checked after the loop, because module B's window did not exist yet during module A's round.
  EXPECT_EQ(probeA->FindWindowByText("Probe B window"), moduleWindows[1]);
  EXPECT_EQ(probeB->FindWindowByText("Probe A window"), moduleWindows[0]);

  // Every window of this process is reached through one socket: one window station.
  std::set<std::string> sockets;
  int ownEntries = 0;
  for (const qbx::station::WindowEntry& entry :
       qbx::station::ReadAllEntries(qbx::station::StationFolder())) {
    // The folder can also list windows of other processes, which would upset both counts.
    if (entry.pid != ::getpid()) continue;
    ++ownEntries;
    sockets.insert(entry.socketAddress);
  }
  // The host window and one window from each module.
  EXPECT_EQ(ownEntries, 3);
  EXPECT_EQ(sockets.size(), 1u);

  // Module windows go while their handlers are still alive, then the hook, then the host window.
  probeA->UnpublishOwnWindow();
  probeB->UnpublishOwnWindow();
  SetMessageBoxHook(previous);
  UnpublishWindow(host);
}

}  // namespace
