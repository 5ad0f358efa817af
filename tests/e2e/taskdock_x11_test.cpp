// Taskdock.exe on a real X server: the tile as the window system sees it, and the tray menu
// driven with the mouse and keyboard as a person would.
#include "tests/e2e/fake_tray_host.h"
#include "tests/e2e/taskdock_process.h"

#include "platform/profile/profile.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace e2e {
namespace {

constexpr const char* kWindowText = kTaskdockWindowText;

// The X window of the tile while it is mapped, "" while it is not.
QString VisibleTile() {
  return VisibleWindow(kWindowText);
}

// Mapped windows of Taskdock's processes: the tile, and the menu while it is open.
int VisibleWindowsOfTaskdock() {
  const QString list = RunTool("xdotool", {"search", "--onlyvisible", "--class", "Taskdock"});
  return list.isEmpty() ? 0 : static_cast<int>(list.split('\n').size());
}

template <typename Condition>
bool Eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    QThread::msleep(20);
  }
  return condition();
}

class TaskdockOnX11 : public EmptyDataOnX11 {};

TEST_F(TaskdockOnX11, TileIsA24By30UtilityWindowAtItsPlaceAndTheMenuExits) {
  WritePrivateProfileString("DragAndDropWnd", "Left", "300", SettingsFile().c_str());
  WritePrivateProfileString("DragAndDropWnd", "Top", "200", SettingsFile().c_str());
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Eventually([] { return !VisibleTile().isEmpty(); }));
  const QString tile = VisibleTile();
  const QString geometry = RunTool("xdotool", {"getwindowgeometry", tile});
  EXPECT_TRUE(geometry.contains("Position: 300,200")) << geometry.toStdString();
  EXPECT_TRUE(geometry.contains("Geometry: 24x30")) << geometry.toStdString();
  // A utility window owned by the hidden main window: no entry of its own in a taskbar.
  const QString type = RunTool("xprop", {"-id", tile, "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"});
  EXPECT_TRUE(type.contains("_NET_WM_WINDOW_TYPE_UTILITY")) << type.toStdString();
  EXPECT_TRUE(type.contains("WM_TRANSIENT_FOR(WINDOW): window id")) << type.toStdString();

  // Right click on the tile; once the menu shows, its last item: Exit.
  RunTool("xdotool", {"mousemove", "312", "215", "click", "3"});
  ASSERT_TRUE(Eventually([] { return VisibleWindowsOfTaskdock() == 2; })) << "no menu";
  RunTool("xdotool", {"key", "Up", "Return"});
  ASSERT_TRUE(Eventually([&taskdock] { return !taskdock.Running(); }))
      << "the menu's Exit did not end Taskdock";
  EXPECT_EQ(taskdock.ExitCode(), 0);
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Left"), "300");
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Top"), "200");
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Visible"), "1");
  EXPECT_TRUE(std::filesystem::exists(AutomaticTaskFile()));
}

TEST_F(TaskdockOnX11, HiddenTileIsFoundByItsTextAndShownByTheMenuCommand) {
  WritePrivateProfileString("DragAndDropWnd", "Visible", "0", SettingsFile().c_str());
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());  // found through the window station
  QThread::msleep(300);
  EXPECT_TRUE(VisibleTile().isEmpty());
  ASSERT_TRUE(Taskdock::Post(0x0111, 32773));  // WM_COMMAND: drag and drop window
  EXPECT_TRUE(Eventually([] { return !VisibleTile().isEmpty(); }));
  ASSERT_TRUE(taskdock.Exit());
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Visible"), "1");
}

TEST_F(TaskdockOnX11, TrayIconIsAddedAgainWhenATrayHostAppears) {
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Eventually([] { return IniText(TrayStatusFile(), "Tray", "AddCount") == "1"; }));
  FakeTrayHost host;
  ASSERT_TRUE(host.Appear());
  // Within a few seconds of the host's arrival Taskdock adds its icon again, as it was.
  EXPECT_TRUE(Eventually([] { return IniText(TrayStatusFile(), "Tray", "AddCount") == "2"; }));
  EXPECT_EQ(IniText(TrayStatusFile(), "Tray", "Added"), "1");
  ASSERT_TRUE(taskdock.Exit());
}

}  // namespace
}  // namespace e2e
