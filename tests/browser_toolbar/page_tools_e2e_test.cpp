// End to end, under X: the hand tool and content blocking in the real browser host with the real
// toolbar library, on pages of a local site, driven with the real pointer (xdotool). What the
// page shows is read back through the page area's document, as another program would.
#include "browser_toolbar/toolbar_band/save_menu.h"
#include "browser_toolbar/toolbar_band/toolbar_settings.h"
#include "platform/com/com_ptr.h"
#include "platform/html/capture/script_runner.h"
#include "platform/html/html_document.h"
#include "platform/registry/registry.h"
#include "platform/windows/window_station.h"
#include "shared_capture/document_access/document_access.h"
#include "shared_capture/settings/settings.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"
#include "tests/support/program_folder.h"
#include "tests/support/tools.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

namespace {

namespace fs = std::filesystem;
using qbx::capture::PumpEvents;
using qbx::capture::test::SiteFile;


using qbx::capture::test::WaitFor;

QString RunTool(const QString& program, const QStringList& args) {
  return qbx::test_support::RunTool(program, args, 20000);
}

std::string Text(BSTR value) {
  std::string text = Utf8FromBstr(value);
  SysFreeString(value);
  return text;
}

// A GIF of 1 x 1 pixels with `images` images, each with its graphic control block.
QByteArray Gif(int images) {
  QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00", 19);
  if (images > 1) gif += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  for (int i = 0; i < images; ++i) {
    gif += QByteArray("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8);
    gif += QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
  }
  return gif + ";";
}

const char kFlashClassId[] = "clsid:d27cdb6e-ae6d-11cf-96b8-444553540000";

QHash<QString, SiteFile> Site() {
  QHash<QString, SiteFile> site;
  site["/anim.gif"] = {"image/gif", Gif(2)};
  site["/ANIM2.GIF"] = {"image/gif", Gif(3)};
  site["/still.gif"] = {"image/gif", Gif(1)};
  site["/blocking.html"] = {"text/html", QByteArray(
      "<!DOCTYPE html><html><head><title>Blocking page</title></head><body>"
      "<img id='narrow' src='/anim.gif?w' width='15' height='32'>"
      "<img id='animated' src='/anim.gif' width='32' height='32'>"
      "<img id='upper' src='/ANIM2.GIF' width='40' height='20'>"
      "<img id='still' src='/still.gif' width='32' height='32'>"
      "<img id='last' src='/anim.gif?last' width='32' height='32'>"
      "<object id='flash' classid='") + kFlashClassId + "' width='40' height='40'></object>"
      "<object id='other' classid='clsid:00000000-0000-0000-0000-000000000001' width='40' height='40'></object>"
      "<embed id='query' src='/movie.swf?x=1' type='application/x-test' width='20' height='20'>"
      "<embed id='movie' src='/movie.swf' type='application/x-test' width='20' height='20'>"
      "<iframe id='frame' src='/frame.html' width='200' height='100'></iframe>"
      "</body></html>"};
  site["/frame.html"] = {"text/html", QByteArray(
      "<!DOCTYPE html><html><head><title>Frame</title></head><body>"
      "<img id='framed' src='/anim.gif?f' width='32' height='32'>"
      "<object id='framedflash' classid='") + kFlashClassId + "' width='40' height='40'></object>"
      "</body></html>"};
  // Two long pages, one in each mode; the title tells where the page is scrolled to and how far
  // it can go. The first lines are large text to select.
  const QByteArray longBody =
      "<body style='margin:0'><p id='text' style='font-size:40px;line-height:60px;margin:0'>"
      "Grab the page and drag it along with the hand tool. Grab the page and drag it along. "
      "Grab the page and drag it along with the hand tool. Grab the page and drag it along.</p>"
      "<div style='height:2600px;background:linear-gradient(#fff,#9bd)'></div>"
      "<script>function tell() { var s = document.scrollingElement;"
      " document.title = 'top ' + s.scrollTop + ' of ' + (s.scrollHeight - s.clientHeight); }"
      " addEventListener('scroll', tell); addEventListener('load', tell);</script></body></html>";
  site["/standards.html"] = {"text/html", "<!DOCTYPE html><html><head><title>Long</title></head>" + longBody};
  site["/quirks.html"] = {"text/html", "<html><head><title>Long</title></head>" + longBody};
  return site;
}

class PageToolsTest : public testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<qbx::capture::test::FixtureServer>(Site());
    ASSERT_TRUE(server_->Start());
    for (const char* name : {kHandToolValue, kBlockGifValue, kBlockFlashValue}) SetSwitch(name, 0);
    programs_ = fs::path(std::getenv("TMPDIR")) / "programs";
    fs::create_directories(programs_ / "Cursor");
    qbx::test_support::MakeProgramFolder(programs_, {"QuillboxBrowser.exe", "QuillboxExpress.dll",
                                                     "QuillboxAPI.DLL", "QuillboxAPI.en.ini",
                                                     "Cursor/handtool0.cur", "Cursor/handtool1.cur"});
    ASSERT_EQ(qbx::test_support::RegisterLibrary(programs_, "QuillboxExpress.dll"), 0);
  }
  void TearDown() override {
    qbx::test_support::StopProcess(host_);
  }

  void SetSwitch(const char* name, int on) { WriteToolbarSwitch(name, on); }

  // Starts the host on the page; answers once the page area and the toolbar are there.
  void StartHost(const QString& path) {
    host_.setProgram(QString::fromStdString((programs_ / "QuillboxBrowser.exe").string()));
    host_.setArguments({server_->Url(path)});
    host_.setStandardOutputFile(QProcess::nullDevice());
    host_.setStandardErrorFile(QString::fromStdString((programs_ / "host-errors.log").string()));
    host_.start();
    ASSERT_TRUE(host_.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([this] { return (reflector_ = FindWindow("ExpressToolBarClass", nullptr)) != nullptr; }, 60000));
    ASSERT_TRUE(WaitFor([this] { return (content_ = FindWindow("Internet Explorer_Server", nullptr)) != nullptr; }, 30000));
  }

  // The page area's document; a request may go unanswered while the host is busy with the page,
  // so it is asked again for a while.
  ComPtr<IHTMLDocument2> Document() {
    ComPtr<IHTMLDocument2> result;
    WaitFor([&] {
      IHTMLDocument2* document = nullptr;
      if (!DocumentFromWindow(content_, &document) || !document) return false;
      result = ComPtr<IHTMLDocument2>::Adopt(document);
      return true;
    }, 15000);
    return result;
  }
  std::string Title() {
    const auto document = Document();
    BSTR title = nullptr;
    return document && SUCCEEDED(document->get_title(&title)) ? Text(title) : std::string();
  }
  std::string Selection() {
    const auto document = Document();
    ComPtr<IHTMLSelectionObject> selection;
    if (!document || FAILED(document->get_selection(selection.Put())) || !selection) return {};
    ComPtr<IDispatch> range;
    if (FAILED(selection->createRange(range.Put())) || !range) return {};
    auto text = ComPtr<IHTMLTxtRange>::QueryFrom(range.Get(), IID_IHTMLTxtRange);
    BSTR value = nullptr;
    return text && SUCCEEDED(text->get_text(&value)) ? Text(value) : std::string();
  }
  // The inline style of the element with the id in the document or in its first frame.
  static std::string StyleOf(IHTMLDocument2* document, const char* id) {
    ComPtr<IHTMLElementCollection> all;
    if (!document || FAILED(document->get_all(all.Put())) || !all) return "(no document)";
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = BstrFromUtf8(id);
    VARIANT none;
    VariantInit(&none);
    ComPtr<IDispatch> found;
    all->item(name, none, found.Put());
    VariantClear(&name);
    auto element = ComPtr<IHTMLElement>::QueryFrom(found.Get(), IID_IHTMLElement);
    if (!element) return "(no element)";
    VARIANT style;
    VariantInit(&style);
    BSTR attribute = BstrFromUtf8("style");
    element->getAttribute(attribute, 0, &style);
    SysFreeString(attribute);
    const std::string text = style.vt == VT_BSTR ? Utf8FromBstr(style.bstrVal) : std::string();
    VariantClear(&style);
    return text;
  }
  static ComPtr<IHTMLDocument2> FirstFrame(IHTMLDocument2* document) {
    ComPtr<IHTMLFramesCollection2> frames;
    if (!document || FAILED(document->get_frames(frames.Put())) || !frames) return {};
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = 0;
    VARIANT window;
    VariantInit(&window);
    if (FAILED(frames->item(&index, &window)) || window.vt != VT_DISPATCH) return {};
    auto frameWindow = ComPtr<IHTMLWindow2>::QueryFrom(window.pdispVal, IID_IHTMLWindow2);
    VariantClear(&window);
    ComPtr<IHTMLDocument2> frameDocument;
    if (frameWindow) frameWindow->get_document(frameDocument.Put());
    return frameDocument;
  }
  static bool Hidden(const std::string& style) { return style.find("visibility: hidden") != std::string::npos; }

  void Command(unsigned command) { ASSERT_TRUE(PostMessage(reflector_, WM_COMMAND, command, 0)); }

  // The host's frame window on the X screen: its left and top.
  QPoint FrameOnScreen() {
    const QString window =
        RunTool("xdotool", {"search", "--onlyvisible", "--name", "Quillbox Browser$"}).section('\n', 0, 0);
    const QString geometry = RunTool("xdotool", {"getwindowgeometry", window});
    const auto match = QRegularExpression("Position: (\\d+),(\\d+)").match(geometry);
    return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint();
  }
  // Presses `button` at `from`, moves in steps to `to` and releases there.
  static void Drag(int button, QPoint from, QPoint to, int steps = 20) {
    QStringList args = {"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.1",
                        "mousedown", QString::number(button), "sleep", "0.1"};
    for (int i = 1; i <= steps; ++i) {
      const QPoint at = from + (to - from) * i / steps;
      args << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.02";
    }
    args << "sleep" << "0.2" << "mouseup" << QString::number(button) << "sleep" << "0.3";
    RunTool("xdotool", args);
  }

  std::unique_ptr<qbx::capture::test::FixtureServer> server_;
  fs::path programs_;
  QProcess host_;
  HWND reflector_ = nullptr;
  HWND content_ = nullptr;
};

TEST_F(PageToolsTest, BlockingHidesAnimatedGifsAndFlashOfTheTopDocumentOnly) {
  SetSwitch(kBlockGifValue, 1);
  SetSwitch(kBlockFlashValue, 1);
  StartHost("/blocking.html");
  // Flash first, then the images in their order: the last image hidden ends the pass.
  ASSERT_TRUE(WaitFor([&] { return Hidden(StyleOf(Document().Get(), "last")); }, 60000))
      << "the animated GIFs of 32 x 32 are hidden once the page is complete";
  const auto document = Document();
  struct Expectation {
    const char* id;
    bool hidden;
  } expectations[] = {
      {"narrow", false},    // animated, but 15 pixels wide
      {"animated", true},
      {"upper", true},      // stored as "ANIM2.GIF"
      {"still", false},     // one image
      {"flash", true},      // the class identifier in lower case
      {"other", false},
      {"query", false},     // "movie.swf?x=1"
      {"movie", true},
  };
  for (const Expectation& e : expectations)
    EXPECT_EQ(Hidden(StyleOf(document.Get(), e.id)), e.hidden) << e.id << ": " << StyleOf(document.Get(), e.id);
  const auto frame = FirstFrame(document.Get());
  ASSERT_TRUE(frame) << "the frame's document";
  EXPECT_FALSE(Hidden(StyleOf(frame.Get(), "framed")));
  EXPECT_FALSE(Hidden(StyleOf(frame.Get(), "framedflash")));

  // Off reloads the page, which shows everything again; on hides at once, without a reload.
  Command(kCommandBlockGif);
  // The reloaded page: Flash blocked again once it completes, the GIF not.
  ASSERT_TRUE(WaitFor([&] {
    const auto reloaded = Document();
    return !Hidden(StyleOf(reloaded.Get(), "animated")) && Hidden(StyleOf(reloaded.Get(), "flash"));
  }, 30000));
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kToolbarSettingsKey, kBlockGifValue, 7), 0u);
  Command(kCommandBlockGif);
  EXPECT_TRUE(WaitFor([&] { return Hidden(StyleOf(Document().Get(), "last")); }, 30000));
  EXPECT_TRUE(Hidden(StyleOf(Document().Get(), "animated")));
  EXPECT_FALSE(Hidden(StyleOf(Document().Get(), "narrow")));
}

TEST_F(PageToolsTest, WithBothSwitchesOffNothingIsHidden) {
  StartHost("/blocking.html");
  ASSERT_TRUE(WaitFor([&] { return StyleOf(Document().Get(), "animated") != "(no element)"; }, 60000));
  PumpEvents(1500);  // time for a pass that must not come
  for (const char* id : {"animated", "upper", "flash", "movie"})
    EXPECT_FALSE(Hidden(StyleOf(Document().Get(), id))) << id;
}

class HandToolTest : public PageToolsTest, public testing::WithParamInterface<const char*> {};

TEST_P(HandToolTest, DragScrollsTowardTheEndAndStopsThereRightPressDoesNothingSelectionOnlyWhenOff) {
  SetSwitch(kHandToolValue, 1);
  StartHost(GetParam());
  const QRegularExpression scrolled("^top (\\d+) of (\\d+)$");
  ASSERT_TRUE(WaitFor([&] { return scrolled.match(QString::fromStdString(Title())).hasMatch(); }, 60000))
      << Title();
  // The title as the page tells it (a document request may go unanswered while the host is busy).
  const auto position = [&] {
    QRegularExpressionMatch match;
    WaitFor([&] { return (match = scrolled.match(QString::fromStdString(Title()))).hasMatch(); }, 10000);
    return match;
  };
  const int end = position().captured(2).toInt();
  ASSERT_GT(end, 1000);
  const QPoint frame = FrameOnScreen();
  // Well inside the page area, below the bars; the first lines are text.
  const QPoint low = frame + QPoint(500, 640);
  const QPoint high = frame + QPoint(500, 200);

  // Selecting by dragging along the text: nothing while the tool is on, some once it is off.
  Drag(1, frame + QPoint(60, 230), frame + QPoint(700, 230));
  EXPECT_EQ(Selection(), "") << "text cannot be selected while the hand tool is on";
  EXPECT_EQ(position().captured(1).toInt(), 0);
  Command(kCommandHandTool);
  ASSERT_TRUE(WaitFor([] { return ReadToolbarSwitch(kHandToolValue) == 0; }, 10000));
  Drag(1, frame + QPoint(60, 230), frame + QPoint(700, 230));
  EXPECT_NE(Selection(), "") << "text can be selected once the hand tool is off";
  RunTool("xdotool", {"click", "1"});  // clears the selection
  Command(kCommandHandTool);
  ASSERT_TRUE(WaitFor([] { return ReadToolbarSwitch(kHandToolValue) == 1; }, 10000));

  // A right press starts nothing (the engine's menu it opens is closed again).
  Drag(3, low, high);
  RunTool("xdotool", {"key", "Escape"});
  EXPECT_EQ(position().captured(1).toInt(), 0) << Title();
  // Dragging down at the top keeps the page at the top.
  Drag(1, high, low);
  EXPECT_EQ(position().captured(1).toInt(), 0) << Title();
  // Dragging up scrolls toward the end by the distance dragged.
  Drag(1, low, high);
  ASSERT_TRUE(WaitFor([&] { return position().captured(1).toInt() > 0; }, 10000)) << Title();
  const int once = position().captured(1).toInt();
  EXPECT_NEAR(once, low.y() - high.y(), 40) << Title();
  // Dragging up far enough stops at the end.
  for (int i = 0; i < 8 && position().captured(1).toInt() < end; ++i) Drag(1, low, high, 10);
  EXPECT_EQ(position().captured(1).toInt(), end) << Title();
  Drag(1, low, high, 10);
  EXPECT_EQ(position().captured(1).toInt(), end) << "still at the end: " << Title();
  // And back down to the top.
  for (int i = 0; i < 10 && position().captured(1).toInt() > 0; ++i) Drag(1, high, low, 10);
  EXPECT_EQ(position().captured(1).toInt(), 0) << Title();

  // Leaving the page area during a drag (up into the browser's bars) ends it: coming back down
  // with the button still pressed does not move the page back.
  const QPoint aboveThePage = frame + QPoint(500, 40);
  QStringList args = {"mousemove", QString::number(low.x()), QString::number(low.y()), "sleep", "0.1",
                      "mousedown", "1", "sleep", "0.1"};
  for (const auto& [from, to] : {std::pair{low, aboveThePage}, std::pair{aboveThePage, low}}) {
    for (int i = 1; i <= 20; ++i) {
      const QPoint at = from + (to - from) * i / 20;
      args << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.03";
    }
    // The drag's end is decided by where the pointer is when the page's mouse out is handled.
    args << "sleep" << "1";
  }
  args << "sleep" << "0.3" << "mouseup" << "1" << "sleep" << "0.3";
  RunTool("xdotool", args);
  EXPECT_GT(position().captured(1).toInt(), (low.y() - high.y()) / 2)
      << "the drag ended where the pointer left the page: " << Title();
}

INSTANTIATE_TEST_SUITE_P(Modes, HandToolTest, testing::Values("/standards.html", "/quirks.html"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).find("quirks") != std::string::npos ? "Quirks"
                                                                                               : "Standards";
                         });

}  // namespace
