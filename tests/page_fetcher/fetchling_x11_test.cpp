// On a real X server Fetchling loads its page without ever mapping a window.
#include "fetchling_fixture.h"

#include "platform/windows/window_station.h"

#include <QCoreApplication>

#include <X11/Xlib.h>

#include <csignal>

namespace {

// Top-level windows of the X server that are mapped and viewable.
int ViewableTopLevelWindows() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return -1;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  int viewable = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable) {
        ++viewable;
      }
    }
    XFree(children);
  }
  XCloseDisplay(display);
  return viewable;
}

TEST_F(FetchlingTest, LoadsAndSavesWithoutShowingAnyWindow) {
  ASSERT_EQ(ViewableTopLevelWindows(), 0) << "the test needs a bare X server";
  RegisterRecordingSaver();
  server_->Serve("/slow", "<html><head><title>Slow</title></head><body>slow"
                          "<img src='/never.png'><script>alert('a'); window.open('/p');</script>"
                          "</body></html>");
  server_->NeverAnswer("/never.png");
  WriteRequest({server_->Url("/slow").toStdString(), "", "", "", "", "0"});
  QProcess& fetchling = Start();
  ASSERT_TRUE(WaitFor([&] { return server_->Requests().contains("/never.png"); }));
  ASSERT_TRUE(WaitFor([] { return FindWindow(nullptr, "Quillbox_Fetchling") != nullptr; }));
  // The page has run its script and waits for its image: whatever it would show, it shows now.
  WaitFor([] { return false; }, 1000);
  EXPECT_EQ(ViewableTopLevelWindows(), 0);
  ::kill(static_cast<pid_t>(fetchling.processId()), SIGTERM);
  ASSERT_TRUE(WaitForExit(fetchling));
  EXPECT_EQ(RequestValue("Finished"), "1");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
