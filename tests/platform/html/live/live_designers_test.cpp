// Edit designers of a live page: the page's own (trusted) mouse events reach every designer once,
// with their button, in order; events that come while a designer still handles one wait, and the
// moves among them collapse into the latest; events a page script makes are not passed on; the
// designer stays with the page across navigations.
#include "platform/com/com_ptr.h"
#include "platform/html/capture/script_runner.h"
#include "platform/html/edit_designer.h"
#include "platform/html/live/live_designers.h"
#include "platform/html/live/live_document.h"
#include "tests/platform/html/capture/web_test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using qbx::capture::PumpEvents;
using qbx::capture::RunScriptAndWait;
using qbx::capture::test::LoadAndWait;
using qbx::capture::test::WaitFor;

class ConsolePage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                const QString&) override {
    qbx::live::AnswerBridgeConsoleMessage(this, message);
  }
};

struct Seen {
  DISPID id;
  LONG button;
};

// Records what it is given; while handling the first move of a drag it waits as a designer that
// asks the page something would.
class RecordingDesigner final : public IHTMLEditDesigner {
 public:
  std::vector<Seen> seen;
  int depth = 0;
  int deepest = 0;
  int waitOnMove = 0;  // ms, on the first move after a press only
  bool pressed = false;
  ULONG references = 1;

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IHTMLEditDesigner) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }  // lives on the test's stack
  HRESULT PreHandleEvent(DISPID, IHTMLEventObj*) override { return S_FALSE; }
  HRESULT PostHandleEvent(DISPID id, IHTMLEventObj* object) override {
    ++depth;
    deepest = std::max(deepest, depth);
    LONG button = -1;
    if (object) object->get_button(&button);
    seen.push_back({id, button});
    pressed = pressed || id == DISPID_MOUSEDOWN;
    if (id == DISPID_MOUSEMOVE && pressed && waitOnMove > 0) {
      const int wait = waitOnMove;
      waitOnMove = 0;
      PumpEvents(wait);
    }
    --depth;
    return S_FALSE;
  }
  HRESULT TranslateAccelerator(DISPID, IHTMLEventObj*) override { return S_FALSE; }
  HRESULT PostEditorEventNotify(DISPID, IHTMLEventObj*) override { return S_FALSE; }

  int Count(DISPID id) const {
    int n = 0;
    for (const Seen& s : seen) n += s.id == id;
    return n;
  }
};

class LiveDesigners : public testing::Test {
 protected:
  void SetUp() override {
    view_.setPage(&page_);
    view_.resize(400, 300);
    view_.show();
    ASSERT_TRUE(LoadAndWait(page_, QUrl("data:text/html,<body style='height:2000px'>page</body>")));
  }
  void TearDown() override { view_.setPage(nullptr); }

  void Attach(RecordingDesigner& designer) {
    const auto document = ComPtr<IHTMLDocument2>::Adopt(CreateLiveDocument(&page_));
    auto provider = ComPtr<IServiceProvider>::QueryFrom(document.Get(), IID_IServiceProvider);
    ASSERT_TRUE(provider);
    ComPtr<IHTMLEditServices> services;
    ASSERT_EQ(provider->QueryService(SID_SHTMLEditServices, IID_IHTMLEditServices, services.PutVoid()), S_OK);
    ASSERT_EQ(services->AddDesigner(&designer), S_OK);
    ASSERT_EQ(services->AddDesigner(&designer), S_OK);  // again: still once
    PumpEvents(200);
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* target = view_.focusProxy() ? view_.focusProxy() : &view_;
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // A left drag of `moves` moves, a few milliseconds apart.
  void Drag(int moves) {
    Mouse(QEvent::MouseButtonPress, {100, 200}, Qt::LeftButton, Qt::LeftButton);
    PumpEvents(30);
    for (int i = 1; i <= moves; ++i) {
      Mouse(QEvent::MouseMove, {100, 200 - i * 3}, Qt::NoButton, Qt::LeftButton);
      PumpEvents(5);
    }
    Mouse(QEvent::MouseButtonRelease, {100, 200 - moves * 3}, Qt::LeftButton, Qt::NoButton);
  }

  RecordingDesigner designer_;  // outlives the page, which holds it
  QWebEngineProfile profile_;
  ConsolePage page_{&profile_};
  QWebEngineView view_;
};

TEST_F(LiveDesigners, TrustedMouseEventsReachTheDesignerOnceInOrderWithTheirButton) {
  RecordingDesigner& designer = designer_;
  Attach(designer);
  Drag(5);
  ASSERT_TRUE(WaitFor([&] { return designer.Count(DISPID_MOUSEUP) == 1; }, 10000));
  ASSERT_FALSE(designer.seen.empty());
  EXPECT_EQ(designer.seen.front().id, DISPID_MOUSEDOWN);
  EXPECT_EQ(designer.seen.front().button, kEventButtonLeft);
  EXPECT_EQ(designer.Count(DISPID_MOUSEDOWN), 1);
  EXPECT_GE(designer.Count(DISPID_MOUSEMOVE), 1);
  EXPECT_EQ(designer.seen.back().id, DISPID_MOUSEUP);

  designer.seen.clear();
  Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, {100, 100}, Qt::RightButton, Qt::NoButton);
  ASSERT_TRUE(WaitFor([&] { return designer.Count(DISPID_MOUSEUP) == 1; }, 10000));
  EXPECT_EQ(designer.seen.front().button, kEventButtonRight);

  // What a page script makes up is not the user's.
  designer.seen.clear();
  ASSERT_TRUE(RunScriptAndWait(page_, "document.body.dispatchEvent(new MouseEvent('mousedown', {bubbles: true})),"
                                      "document.body.dispatchEvent(new MouseEvent('mouseup', {bubbles: true})), true"));
  PumpEvents(500);
  EXPECT_TRUE(designer.seen.empty());
}

TEST_F(LiveDesigners, EventsWaitForTheDesignerAndWaitingMovesCollapse) {
  RecordingDesigner& designer = designer_;
  Attach(designer);
  // The real pointer, from another process, so that the moves keep coming while the designer
  // waits in this thread.
  designer.waitOnMove = 1500;
  view_.move(0, 0);
  PumpEvents(200);
  const QPoint start = view_.mapToGlobal(QPoint(100, 250));
  QStringList args = {"mousemove", QString::number(start.x()), QString::number(start.y()), "sleep", "0.1",
                      "mousedown", "1", "sleep", "0.1"};
  for (int i = 1; i <= 40; ++i)
    args << "mousemove" << QString::number(start.x()) << QString::number(start.y() - i * 4) << "sleep" << "0.01";
  args << "mouseup" << "1";
  QProcess pointer;
  pointer.start("xdotool", args);
  ASSERT_TRUE(WaitFor([&] { return designer.Count(DISPID_MOUSEUP) == 1; }, 10000));
  pointer.waitForFinished(5000);
  EXPECT_EQ(designer.deepest, 1) << "never called again from inside its own wait";
  // From the press on: the press, the first move, the moves that came during its wait as one (the
  // engine alone passes on about one a frame), the release.
  std::vector<DISPID> drag;
  for (const Seen& s : designer.seen)
    if (!drag.empty() || s.id == DISPID_MOUSEDOWN) drag.push_back(s.id);
  ASSERT_GE(drag.size(), 3u);
  EXPECT_EQ(drag.back(), DISPID_MOUSEUP);
  const auto moves = std::count(drag.begin(), drag.end(), DISPID_MOUSEMOVE);
  EXPECT_GE(moves, 1);
  EXPECT_LE(moves, 3) << "moves that waited collapsed";
}

TEST_F(LiveDesigners, TheDesignerStaysWithThePageAcrossNavigations) {
  RecordingDesigner& designer = designer_;
  Attach(designer);
  ASSERT_TRUE(LoadAndWait(page_, QUrl("data:text/html,<body>another page</body>")));
  PumpEvents(200);
  Drag(2);
  EXPECT_TRUE(WaitFor([&] { return designer.Count(DISPID_MOUSEUP) == 1; }, 10000));
}

}  // namespace
