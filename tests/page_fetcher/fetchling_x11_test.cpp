// On a real X server Fetchling loads and saves its page without ever mapping a window.
#include "fetchling_fixture.h"

#include "platform/windows/window_station.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>

namespace {

// A window listed by XQueryTree may be gone when its attributes are asked for (the engine makes
// and drops windows of its own while it starts); that request then fails and is not counted,
// instead of Xlib's default handler ending the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Top-level windows of the X server that are mapped and viewable.
int ViewableTopLevelWindows() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return -1;
  const auto previousHandler = XSetErrorHandler(IgnoreXError);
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
  XSetErrorHandler(previousHandler);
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

// The whole way through to the real ArticleSaver: a page with frames, images, a style sheet with a
// background image and dialogs is loaded, saved into the default book and Fetchling ends, and no
// window is mapped at any moment of it.
TEST_F(FetchlingTest, SavesAPageWithFramesAndDialogsThroughTheRealSaverWithoutAnyWindow) {
  ASSERT_EQ(ViewableTopLevelWindows(), 0) << "the test needs a bare X server";
  const QString bin = QString(QBX_PROGRAM_DIR) + "/";
  ASSERT_EQ(QProcess::execute(bin + "quillbox-register", {bin + "QuillboxSaver.DLL"}), 0);
  const QByteArray png = QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
  server_->Serve("/page", "<html><head><title>Framed page</title>"
                          "<link rel='stylesheet' href='/style.css'></head><body>"
                          "<img src='/a.png'><img src='/b.png'>"
                          "<iframe src='/frame1'></iframe><iframe src='/frame2'></iframe>"
                          "<script>alert('a'); confirm('sure?'); window.open('/popup');</script>"
                          "</body></html>");
  server_->Serve("/style.css", "body { background: url(/back.png); }", "text/css");
  for (const char* image : {"/a.png", "/b.png", "/back.png"}) server_->Serve(image, png, "image/png");
  server_->Serve("/frame1", "<html><body>frame one</body></html>");
  server_->Serve("/frame2", "<html><body>frame two</body></html>");
  server_->Serve("/popup", "<html><body>popup</body></html>");
  WriteRequest({server_->Url("/page").toStdString(), "", "", "", "Default", "0"});

  QProcess& fetchling = Start();
  int mostWindows = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        mostWindows = std::max(mostWindows, ViewableTopLevelWindows());
        return fetchling.state() == QProcess::NotRunning;
      },
      90000));
  EXPECT_EQ(mostWindows, 0);
  EXPECT_EQ(RequestValue("Finished"), "1");
  EXPECT_TRUE(server_->Requests().contains("/frame2"));
  EXPECT_FALSE(server_->Requests().contains("/popup"));

  // Saved once, without a book given: into the default target.
  QProcess bookctl;
  bookctl.start(bin + "bookctl", {"default"});
  ASSERT_TRUE(bookctl.waitForFinished(30000));
  const QString book = QString::fromUtf8(bookctl.readAllStandardOutput()).section('\t', 0, 0);
  bookctl.start(bin + "bookctl", {"list", book});
  ASSERT_TRUE(bookctl.waitForFinished(30000));
  const QStringList articles = QString::fromUtf8(bookctl.readAllStandardOutput())
                                   .split('\n')
                                   .filter(QRegularExpression("^article\t"));
  ASSERT_EQ(articles.size(), 1) << articles.join('|').toStdString();
  EXPECT_TRUE(articles[0].endsWith("\tFramed page")) << articles[0].toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
