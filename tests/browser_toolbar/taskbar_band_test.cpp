// The taskbar band's window in a site of the test's own: its geometry, painting, the target
// gesture onto page areas (with the save at its end), the double click, the commands and
// context menu 1009.
#include "browser_toolbar/band_common/command_texts.h"
#include "browser_toolbar/band_common/dialog_band.h"
#include "browser_toolbar/taskbar_band/band_geometry.h"
#include "browser_toolbar/taskbar_band/band_window.h"
#include "browser_toolbar/taskbar_band/taskbar_band.h"
#include "platform/com/class_factory.h"
#include "platform/input/mouse_capture.h"
#include "platform/input/window_frame.h"
#include "platform/input/window_functions.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/system_window.h"
#include "resources/quillbox_express/menu_1009.h"
#include "resources/quillbox_express/quillbox_express_resources.h"
#include "shared_capture/book_client/book_client_testing.h"
#include "tests/browser_toolbar/test_site.h"
#include "tests/platform/input/input_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace {

namespace res = quillbox_express_resources;
using namespace taskbar_band;

// ---- geometry ----------------------------------------------------------------------------------

TEST(TaskbarBandGeometry, TheTargetSquareRunsFromTwoToHeightLessTwoWithItsFarEdgesOutside) {
  // With a far edge of height less two, a band 23 high has the square 2 to 20 in both directions:
  // (20, 20) is in, 21 is out. At height 5 only the pixel (2, 2) is left, at height 4 none.
  struct Case {
    QPoint point;
    int height;
    bool inside;
  };
  for (const Case& c : {Case{{2, 2}, 23, true}, Case{{20, 20}, 23, true},
                        Case{{21, 5}, 23, false}, Case{{5, 21}, 23, false},
                        Case{{1, 5}, 23, false}, Case{{5, 1}, 23, false},
                        Case{{37, 37}, 40, true}, Case{{38, 10}, 40, false},
                        // a band too low for a square has none
                        Case{{2, 2}, 4, false}, Case{{2, 2}, 5, true}}) {
    EXPECT_EQ(InTargetSquare(c.point, c.height), c.inside)
        << c.point.x() << "," << c.point.y() << " at height " << c.height;
  }
}

TEST(TaskbarBandGeometry, TheCursorImageIsCentredVerticallyRoundingTowardZero) {
  // The origin is (height - 32) / 2 in both directions. C++ division drops the fraction, so -9
  // gives -4 and -1 gives 0; rounding down would give -5 and -1 and shift the image by a pixel.
  EXPECT_EQ(DragCursorImageOrigin(23), QPoint(-4, -4));  // -9 / 2
  EXPECT_EQ(DragCursorImageOrigin(31), QPoint(0, 0));    // -1 / 2
  EXPECT_EQ(DragCursorImageOrigin(40), QPoint(4, 4));
}

TEST(TaskbarBandGeometry, BackgroundInsideTheBorderAndTheStripRepaintedAfterAWidthChange) {
  // A QRect made from two points includes both corners: columns 1 to 98 and rows 1 to 20. That
  // leaves one pixel of border at the left, top and right, and two rows at the bottom.
  EXPECT_EQ(BackgroundRect(QRect(0, 0, 100, 23)), QRect(QPoint(1, 1), QPoint(98, 20)));
  // Wider: the old right edge and the new part; narrower: the new right edge.
  EXPECT_EQ(ResizedStrip(100, 150, 23), QRect(99, 0, 51, 23));
  // The strip starts one pixel before the smaller width and ends at the new one: 150 to 100 gives
  // x = 99, width 1. From width 0 the same rule starts it at -1, so 80 columns need a width of 81.
  EXPECT_EQ(ResizedStrip(150, 100, 30), QRect(99, 0, 1, 30));
  EXPECT_EQ(ResizedStrip(0, 80, 23), QRect(-1, 0, 81, 23));
  EXPECT_TRUE(ResizedStrip(100, 100, 0).isEmpty());
}

// ---- the band's window -------------------------------------------------------------------------

// A desk band whose window is the taskbar band's, its actions recorded.
class RecordingBand final : public DialogBand {
 public:
  explicit RecordingBand(TaskbarBandWindow::Actions actions)
      : DialogBand(kTaskbarBandInfo, false, false, "dialog_1002"), actions_(std::move(actions)) {}
  // Any interface asked for is answered with the IDeskBand pointer, and each answer takes a
  // reference that the caller must release.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = static_cast<IDeskBand*>(this);
    AddRef();
    return S_OK;
  }
  // Null until CreateContents has run; SetUp checks it to see that setting the site really made
  // the window.
  TaskbarBandWindow* window = nullptr;

 protected:
  // The fixed size comes before the window is made, and the pixel positions in the tests rest on
  // it: at height 23 the target square ends at 20 and the cursor image starts at (-4, -4).
  void CreateContents(QWidget&) override {
    Dialog()->resize(200, 23);
    window = new TaskbarBandWindow(*Dialog(), actions_);
  }

 private:
  TaskbarBandWindow::Actions actions_;
};

class TaskbarBandWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    BookClient::SetProgramFolderForTesting(std::string(QBX_PROGRAM_DIR) + "/");
    siteWidget_.setGeometry(20, 20, 240, 30);
    siteWidget_.show();
    page_.setGeometry(300, 300, 200, 150);
    secondPage_.setGeometry(520, 300, 200, 150);
    frame_.setGeometry(300, 500, 200, 150);
    for (QWidget* window : {static_cast<QWidget*>(&page_), static_cast<QWidget*>(&secondPage_),
                            static_cast<QWidget*>(&frame_)})
      window->show();
    // The gesture tests drag to points in these three windows. Showing a window may take effect
    // only after events have run, so each point must first be seen to hit its own window.
    ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({400, 375}) == page_.Handle(); }));
    ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({600, 375}) == secondPage_.Handle(); }));
    ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({400, 575}) == frame_.Handle(); }));

    // The actions only record their calls, so no page is saved and no program or help is opened.
    // They hold the fixture by pointer, and so may run only while it lives.
    TaskbarBandWindow::Actions actions;
    actions.savePageOfWindow = [this](HWND window) { saved_.push_back(window); };
    actions.openMainApplicationOrWebSite = [this] { ++opened_; };
    actions.openHelp = [this] { ++helped_; };
    band_ = new RecordingBand(std::move(actions));
    ASSERT_EQ(band_->SetSite(site_.Unknown()), S_OK);
    ASSERT_NE(band_->window, nullptr);
    band_->ShowDW(TRUE);
    dialog_ = band_->Dialog();
    // The site's widget stands at (20, 20) on the screen, so a band point (x, y) is the screen
    // point (x + 20, y + 20). The tests with fixed screen points count on this.
    dialog_->move(0, 0);
    Drain();
  }
  void TearDown() override {
    // A test that stopped between press and release would still hold the mouse; letting it go
    // first keeps that out of the next test.
    ReleaseCapture();
    band_->CloseDW(0);
    band_->SetSite(nullptr);
    band_->Release();
    BookClient::SetProgramFolderForTesting("");
  }

  // Several passes, because handling one event may post another. Work that the band puts off until
  // after a mouse event is seen only once this has run.
  static void Drain() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }

  // Mouse events as the window system gives them: points on the band, or anywhere on the
  // screen while the band holds the mouse.
  void Send(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
    SendMouse(*dialog_, type, global, button, held);
  }
  // Qt counts the pressed button among the held ones at a press, but no longer at its release;
  // hence the button is passed twice here and ReleaseAt passes none as held.
  void Press(QPoint onBand, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonPress, dialog_->mapToGlobal(onBand), button, button);
  }
  // The real cursor moves along with the event, so a position read from either is the same.
  // ReleaseAt does not move it, so a gesture is dragged to its end point before the release.
  void DragTo(QPoint global) {
    QCursor::setPos(global);
    Send(QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton);
  }
  void ReleaseAt(QPoint global) {
    Send(QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
  }

  // Grabbing renders the widget anew, so the picture shows the band's present state even if no
  // paint event has been handled yet.
  QImage Picture() const { return dialog_->grab().toImage(); }
  // The centre of the cursor's image (its hot spot) lies at (11, 11) of a band 23 high.
  bool DragCursorImageShown() const {
    // At height 23 the image starts at (-4, -4), so its pixel (15, 15) falls on 15 - 4 = 11 in
    // both directions.
    const QImage cursor = res::CursorImage(res::kDragCursor).toImage();
    return Picture().pixel(11, 11) == cursor.pixel(15, 15);
  }
  bool AnyFrame() const {
    return WindowFrameShown(page_.Handle()) || WindowFrameShown(secondPage_.Handle()) ||
           WindowFrameShown(frame_.Handle());
  }

  // The order of these three counts: the system window wraps the widget, and the site takes the
  // system window's handle, so each needs the one before it.
  QWidget siteWidget_;
  SystemWindow siteWindow_{siteWidget_, "site", "ReBarWindow32"};
  TestSite site_{siteWindow_.Handle(), true, nullptr};
  // The window class tells a page area from the rest: the gesture frames these two windows, but
  // not the one of class "IEFrame".
  RecordingWindow page_{"Internet Explorer_Server"};
  RecordingWindow secondPage_{"Internet Explorer_Server"};
  RecordingWindow frame_{"IEFrame"};
  RecordingBand* band_ = nullptr;
  BandDialog* dialog_ = nullptr;
  // One entry for each save, in order, so a page saved twice would show up as two entries.
  std::vector<HWND> saved_;
  int opened_ = 0;
  int helped_ = 0;
};

TEST_F(TaskbarBandWindowTest, PaintsTheBitmapInsideItsBorderAndTheCursorImageOnTheSquare) {
  ASSERT_EQ(dialog_->size(), QSize(200, 23));
  const QImage picture = Picture();
  const QImage bitmap = res::Bitmap(res::kTaskbarBandBitmap).toImage();
  // The single column of 22 rows is stretched over the 20 rows inside the border. Only its two
  // ends are compared below, as the rows between depend on the scaling.
  ASSERT_EQ(bitmap.size(), QSize(1, 22));
  const QRgb border = qRgb(118, 135, 172);
  EXPECT_EQ(picture.pixel(100, 0), border);
  // The cursor image also covers the left border: this point lies under its pixel (4, 7), which
  // has to be transparent for the border to show.
  EXPECT_EQ(picture.pixel(0, 3), border);  // above the cursor image's cross hair
  EXPECT_EQ(picture.pixel(199, 11), border);
  EXPECT_EQ(picture.pixel(100, 21), border);  // two rows at the bottom
  EXPECT_EQ(picture.pixel(100, 22), border);
  // The bitmap stretched from row 1 to row 20: white at the top, blue-grey at the bottom.
  EXPECT_EQ(picture.pixel(100, 1), bitmap.pixel(0, 0));
  EXPECT_EQ(picture.pixel(150, 20), bitmap.pixel(0, 21));
  EXPECT_TRUE(DragCursorImageShown());
}

TEST_F(TaskbarBandWindowTest, APressOutsideTheTargetSquareStartsNothing) {
  // One column left of the square, the first column past it, and a point far along the band.
  for (const QPoint& at : {QPoint(1, 10), QPoint(21, 10), QPoint(120, 10)}) {
    Press(at);
    EXPECT_EQ(GetCapture(), nullptr) << at.x();
    EXPECT_FALSE(band_->window->GestureRunning());
    EXPECT_TRUE(DragCursorImageShown());
    ReleaseAt(dialog_->mapToGlobal(at));
  }
  // This point lies inside the square, so only the button can be what keeps the gesture from
  // starting.
  Press({10, 10}, Qt::RightButton);
  EXPECT_EQ(GetCapture(), nullptr) << "a right press starts no gesture";
}

TEST_F(TaskbarBandWindowTest, TheGestureFramesOnlyPageAreasMovesTheFrameAndSavesAfterTheRelease) {
  Press({10, 10});
  // Without the capture, the moves and the release outside the band would not reach it.
  ASSERT_EQ(GetCapture(), dialog_->Handle());
  EXPECT_EQ(dialog_->cursor().shape(), Qt::BitmapCursor);  // cursor 1006
  EXPECT_EQ(dialog_->cursor().hotSpot(), QPoint(15, 15));
  EXPECT_FALSE(DragCursorImageShown()) << "the image leaves the band while the gesture runs";

  DragTo({400, 575});  // the browser's frame: no frame
  EXPECT_FALSE(AnyFrame());
  DragTo({400, 375});
  EXPECT_TRUE(WindowFrameShown(page_.Handle()));
  DragTo({600, 375});  // straight onto another page area
  EXPECT_FALSE(WindowFrameShown(page_.Handle())) << "a trace left on the first";
  EXPECT_TRUE(WindowFrameShown(secondPage_.Handle()));

  ReleaseAt({600, 375});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(AnyFrame());
  EXPECT_EQ(dialog_->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(DragCursorImageShown());
  EXPECT_TRUE(saved_.empty()) << "the save waits until the release is handled";
  // The save comes as a later event, when the frame is gone and the mouse is free. Just one entry
  // is expected: the page under the release, not the one framed first.
  Drain();
  EXPECT_EQ(saved_, std::vector<HWND>{secondPage_.Handle()});
}

// `end` is a screen point. `name` becomes the end of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct EndCase {
  const char* name;
  QPoint end;
};

class TaskbarBandGestureEnd : public TaskbarBandWindowTest,
                              public testing::WithParamInterface<EndCase> {};

TEST_P(TaskbarBandGestureEnd, ReleasingAnywhereButAPageAreaSavesNothingAndLeavesNoFrame) {
  Press({10, 10});
  // The drag first frames a page, so that there is a frame to remove and a page that could wrongly
  // be saved.
  DragTo({400, 375});
  ASSERT_TRUE(WindowFrameShown(page_.Handle()));
  DragTo(GetParam().end);
  ReleaseAt(GetParam().end);
  Drain();
  EXPECT_TRUE(saved_.empty());
  EXPECT_FALSE(AnyFrame());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(DragCursorImageShown());
}

// The first point lies on none of the fixture's windows. The last, (60, 30), is (40, 10) on the
// band, to the right of the target square.
INSTANTIATE_TEST_SUITE_P(Ends, TaskbarBandGestureEnd,
                         testing::Values(EndCase{"Desktop", {1000, 900}},
                                         EndCase{"BrowserFrame", {400, 575}},
                                         EndCase{"TheBandItself", {60, 30}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskbarBandWindowTest, ADoubleClickAnywhereAndTheCommandsOpenTheMainApplicationOrHelp) {
  // One point inside the target square and one outside. The empty `saved_` at the end shows that
  // the double click in the square saved no page.
  for (const QPoint& at : {QPoint(10, 10), QPoint(150, 12)}) {
    Send(QEvent::MouseButtonDblClick, dialog_->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, dialog_->mapToGlobal(at), Qt::LeftButton, Qt::NoButton);
  }
  EXPECT_EQ(opened_, 2);
  Send(QEvent::MouseButtonDblClick, dialog_->mapToGlobal(QPoint(150, 12)), Qt::RightButton,
       Qt::RightButton);
  EXPECT_EQ(opened_, 2) << "a right double click opens nothing";

  // SendMessage returns only after the command is handled, so the counts can be read without
  // running events.
  SendMessage(dialog_->Handle(), WM_COMMAND, res::kCommandOpenQuillbox, 0);
  SendMessage(dialog_->Handle(), WM_COMMAND, res::kCommandHelp, 0);
  EXPECT_EQ(opened_, 3);
  EXPECT_EQ(helped_, 1);
  EXPECT_TRUE(saved_.empty());
}

// The menu is shown at the event's screen position; the test picks an item as a person would.
TEST_F(TaskbarBandWindowTest, ContextMenu1009HasItsLocalizedItemsWithOpenAsTheDefault) {
  EXPECT_EQ(band_->window->ContextMenu(), nullptr) << "loaded at first use";
  QPoint shownAt;
  // Showing the menu blocks inside sendEvent until it closes, so the choice must be queued
  // beforehand; it then runs in the menu's own event loop, and the Return key ends that loop.
  QTimer::singleShot(0, [&] {
    QMenu* menu = band_->window->ContextMenu();
    ASSERT_NE(menu, nullptr);
    shownAt = menu->pos();
    // The separator counts as an action, so Help has index 2.
    menu->setActiveAction(menu->actions().at(2));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
  });
  // The position on the band and the one on the screen differ, so the check of `shownAt` tells
  // which of them the menu used.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 10), QPoint(70, 30));
  QApplication::sendEvent(dialog_, &event);
  EXPECT_EQ(helped_, 1) << "the third item is Help";
  EXPECT_EQ(shownAt, QPoint(70, 30));

  const QMenu* menu = band_->window->ContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "menu_1009");
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 3);
  // The localized text wins; the resource's own text is expected only where CommandText has none.
  const auto textOf = [](unsigned command, const char* resourceText) {
    const std::string localized = CommandText(command);
    return QString::fromStdString(localized.empty() ? resourceText : localized);
  };
  EXPECT_EQ(items[0]->text(), textOf(32771, "Open Quillbox"));
  EXPECT_EQ(items[0]->data().toUInt(), 32771u);
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), textOf(57670, "Help"));
  EXPECT_EQ(items[2]->data().toUInt(), 57670u);
  EXPECT_EQ(menu->defaultAction(), items[0]);
}

// The real band: its window is dialog 1002 of 187 x 14 dialog units under the site.
TEST(TaskbarBand, ItsWindowIsTheBandWindowUnderTheSite) {
  QWidget siteWidget;
  SystemWindow siteWindow(siteWidget, "site", "ReBarWindow32");
  TestSite site(siteWindow.Handle(), true, nullptr);
  IObjectWithSite* band = nullptr;
  ASSERT_EQ(CreateUnaggregated<TaskbarBand>(nullptr, IID_IObjectWithSite,
                                            reinterpret_cast<void**>(&band)),
            S_OK);
  ASSERT_EQ(band->SetSite(site.Unknown()), S_OK);
  auto* taskbarBand = static_cast<TaskbarBand*>(band);
  ASSERT_NE(taskbarBand->Window(), nullptr);
  BandDialog* dialog = taskbarBand->Dialog();
  EXPECT_EQ(dialog->parentWidget(), &siteWidget);
  EXPECT_EQ(dialog->objectName(), "dialog_1002");
  // Dialog units follow the font, so the expected pixels are worked out from the dialog's own font
  // and not written as fixed numbers.
  const QSize expected = DialogUnitsToPixels(QSize(187, 14), dialog->font());
  EXPECT_EQ(dialog->sizeHint(), expected);
  EXPECT_EQ(dialog->size(), expected);
  // Closing is what drops the window, so it is checked while the site is still set; the last
  // Release then gives up the reference from the creation.
  static_cast<IDeskBand*>(taskbarBand)->CloseDW(0);
  EXPECT_EQ(taskbarBand->Window(), nullptr);
  band->SetSite(nullptr);
  band->Release();
}

}  // namespace

// The fixtures have widgets as members, and Qt needs its application object before the first
// widget, so it is made here ahead of RUN_ALL_TESTS.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
