// The drop window in-process: what it is, what it reads at start, and its messages.
#include "tests/task_manager/app/drop_window_fixture.h"

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_widget.h"
#include "resources/taskdock/taskdock_resources.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>

#include <filesystem>
#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

constexpr const char* kHandOffKey = kHandOverRegistryKey;

// Stores the bytes as a REG_SZ value under the current user's key, creating the key if need be.
// With the terminator the stored size is one more than the text, counting the NUL that c_str()
// guarantees; without it the size is exactly bytes.size(), which lets a case store a string that
// does not end in NUL.
void SetHandOffValue(const std::string& bytes, bool withTerminator = true) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kHandOffKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(key, kHandOverRegistryValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.c_str()),
                static_cast<DWORD>(bytes.size() + (withTerminator ? 1 : 0)));
  RegCloseKey(key);
}

void RemoveHandOffValue() { SHDeleteValue(HKEY_CURRENT_USER, kHandOffKey, kHandOverRegistryValue); }

class DropWindowTest : public DropWindowFixture {
 protected:
  // The registry value lives outside the temporary folder and would outlast the test, so it is
  // removed here by hand before the base class deletes the window and the list.
  void TearDown() override {
    RemoveHandOffValue();
    DropWindowFixture::TearDown();
  }
};

// Built by hand instead of with Create(), because Create() also calls Initialize() and the first
// check has to look at the window between the two steps.
TEST_F(DropWindowTest, IsAnOwnedFramelessTopmostToolTileFoundByItsText) {
  tasks_ = std::make_unique<TaskList>(settingsFile_);
  mainWindow_ = std::make_unique<HiddenMainWindow>();
  // The main window is the parent and deletes the tile, so drop_ stays a plain pointer and must
  // not be deleted or used after mainWindow_ is reset.
  drop_ = new DropWindow(mainWindow_.get(), *tasks_, nullptr, 0, {});
  // Until its initialization sets the text, other programs do not find Taskdock.
  EXPECT_EQ(FindWindow(nullptr, kTaskdockWindowText), nullptr);
  drop_->Initialize(settingsFile_, automaticTaskFile_);

  EXPECT_EQ(FindWindow(nullptr, kTaskdockWindowText), drop_->Handle());
  EXPECT_EQ(GetClassName(drop_->Handle()), kDropWindowClass);
  const Qt::WindowFlags flags = drop_->windowFlags();
  // Qt::Tool shares its bits with other window types such as Qt::Dialog, so the type is masked out
  // and compared whole; a plain bit test would also pass for a dialog.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(flags & Qt::FramelessWindowHint);
  EXPECT_EQ(drop_->parentWidget(), mainWindow_.get());
  EXPECT_EQ(drop_->size(), QSize(24, 30));
  EXPECT_FALSE(mainWindow_->isVisible());
  EXPECT_TRUE(drop_->Tray().IsAdded());
  // Number 128 and the bare tip are what the icon starts with, before a first refresh picks them
  // from the state of the list.
  EXPECT_EQ(drop_->Tray().IconNumber(), 128);
  EXPECT_EQ(drop_->Tray().Tip(), "Quillbox Express");
}

// The drop window is Taskdock's main window: a box that any part of the program shows without an
// owner (as the shared pieces do) is owned by it, and its widget is the tile.
TEST_F(DropWindowTest, OwnsTheMessageBoxesThatNameNoOwner) {
  Create();
  std::vector<HWND> owners;
  // The hook answers in place of a real box, which would wait for a click. It also sees the owner
  // after it has been filled in, so a request made with nullptr shows which window was chosen.
  SetMessageBoxHook([&](const MessageBoxRequest& request) {
    owners.push_back(request.owner);
    return IDOK;
  });
  MessageBox(nullptr, "File error", nullptr, MB_OK | MB_ICONERROR);
  // The hook holds a reference to the local vector, so it has to be gone before the test returns.
  // The checks come after this line for the same reason.
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(owners, (std::vector<HWND>{drop_->Handle()}));
  EXPECT_EQ(WidgetOfWindow(drop_->Handle()), drop_);
}

// Once initialized, the tile takes dropped content: a link becomes one task at the end of the
// list, with its address unchanged; something it cannot use is refused.
TEST_F(DropWindowTest, DroppedLinkOnTheTileBecomesATaskOfTheList) {
  tasks_ = std::make_unique<TaskList>(settingsFile_);
  mainWindow_ = std::make_unique<HiddenMainWindow>();
  drop_ = new DropWindow(mainWindow_.get(), *tasks_, nullptr, 0, {});
  drop_->Initialize(settingsFile_, automaticTaskFile_);
  // Sends the two events of a drag straight to the tile, enter first, since Qt delivers a drop to
  // the widget that accepted the drag. The source offers copy and move; the result is true only if
  // both events are accepted and the tile settled on copy, which leaves the source's data alone.
  const auto dragAndDrop = [&](const QMimeData& mime) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(drop_, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(drop_, &dropped);
    return enter.isAccepted() && enter.dropAction() == Qt::CopyAction && dropped.isAccepted();
  };
  QMimeData link;
  // The upper-case scheme shows that the address is stored as dropped: any normalizing would turn
  // it into "http" and fail the comparison below.
  link.setText("HTTP://host.example/a");
  EXPECT_TRUE(dragAndDrop(link));
  ASSERT_EQ(tasks_->Count(), 1);
  TaskRecord record;
  ASSERT_TRUE(tasks_->GetAt(0, record));
  EXPECT_EQ(record.URL, "HTTP://host.example/a");

  QMimeData nothingUsable;
  nothingUsable.setData("application/octet-stream", "\x01\x02");
  EXPECT_FALSE(dragAndDrop(nothingUsable));
  // Still the one task from the first drop, so the refused drop left no empty record behind.
  EXPECT_EQ(tasks_->Count(), 1);
}

TEST_F(DropWindowTest, PaintsTheBackgroundAndTheDragCursorImage) {
  Create();
  // grab() renders the widget into a pixmap, so the comparison does not depend on what else is on
  // the screen.
  const QImage tile = drop_->grab().toImage();
  const QImage background =
      taskdock_resources::Bitmap(taskdock_resources::kBitmapDropWindow).toImage();
  // The top strip is background only; the cursor image (its centre lands at (12, 18)) covers
  // the middle of the tile.
  EXPECT_EQ(tile.pixel(3, 2), background.pixel(3, 2));
  const QImage cursor = taskdock_resources::CursorImage(taskdock_resources::kCursorDrag).toImage();
  // Cursor pixel (16, 16) landing on tile pixel (12, 18) means the image is drawn from (-4, 2):
  // its four left columns fall outside the tile and the two top rows of the tile stay free.
  EXPECT_EQ(tile.pixel(12, 18), cursor.pixel(16, 16));
  // Without this check, a cursor pixel of the same colour as the background would let the previous
  // one pass with no cursor drawn.
  EXPECT_NE(tile.pixel(12, 18), background.pixel(12, 18));
}

// One row of the placement table. An empty key list leaves the settings without the section, which
// is how the defaults are reached.
struct PlaceCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> keys;  // [DragAndDropWnd]
  std::optional<QPoint> place;                            // none: the default place
  bool visible;
};

class DropWindowPlace : public DropWindowFixture, public testing::WithParamInterface<PlaceCase> {};

TEST_P(DropWindowPlace, ComesFromTheSettings) {
  // The keys have to be in the file before Create(), because the tile takes its place and
  // visibility from it during Initialize().
  for (const auto& [key, value] : GetParam().keys)
    WritePrivateProfileString("DragAndDropWnd", key, value, settingsFile_.c_str());
  Create();
  const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
  // The default place is 120 pixels in from the right edge and 120 down, so it depends on the
  // screen: a width of 1920 gives (1800, 120).
  EXPECT_EQ(drop_->pos(), GetParam().place.value_or(QPoint(screenWidth - 120, 120)));
  EXPECT_EQ(drop_->isVisible(), GetParam().visible);
}

// The second case hides the tile yet still expects its saved place. The third uses 0 for both
// coordinates, which must count as a saved place and not as missing keys, and 5 for Visible, so a
// comparison with 1 would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropWindowPlace,
    testing::Values(PlaceCase{"Defaults", {}, std::nullopt, true},
                    PlaceCase{"Saved", {{"Left", "10"}, {"Top", "20"}, {"Visible", "0"}},
                              QPoint(10, 20), false},
                    PlaceCase{"AnyNonZeroIsVisible", {{"Left", "0"}, {"Top", "0"}, {"Visible", "5"}},
                              QPoint(0, 0), true}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST_F(DropWindowTest, LoadsTheAutomaticTaskFileUnlessAutoSaveLoadIsOff) {
  WriteFile(automaticTaskFile_, TaskFile({"http://saved.test/"}));
  Create();
  EXPECT_EQ(Urls(), std::vector<std::string>{"http://saved.test/"});
  // Called by hand to drop the first window and list so that Create() can start again over the
  // same folder. The framework calls it once more at the end, which does no harm: the pointers are
  // then simply reset again.
  TearDown();

  // The task file from the first half is still meant to be there, so an empty list now comes from
  // the setting.
  WritePrivateProfileString("Common", "AutoSaveLoadTasks", "0", settingsFile_.c_str());
  Create();
  EXPECT_TRUE(Urls().empty());
}

// Message 2126 with what the registry value holds.
struct HandOffCase {
  const char* name;
  std::function<void(DropWindowFixture&)> prepare;  // sets (or not) the value
  std::vector<std::string> urls;                    // the list after the message
  // False in each case of the table: handling the message uses the value up, even when the file it
  // names gives no tasks.
  bool valueLeft;
};

class DropWindowHandOff : public DropWindowFixture,
                          public testing::WithParamInterface<HandOffCase> {
 protected:
  void TearDown() override {
    RemoveHandOffValue();
    DropWindowFixture::TearDown();
  }
};

TEST_P(DropWindowHandOff, AddsTasksFromTheNamedFile) {
  // The window starts with an empty list; the task appended next makes it visible whether the
  // file's tasks are added after it or replace it.
  Create();
  TaskRecord existing;
  existing.URL = "http://first.test/";
  tasks_->Append(existing);
  GetParam().prepare(*this);
  // SendMessage returns only after the window has handled the message, so the list and the
  // registry can be checked at once, without Drain().
  EXPECT_EQ(SendMessage(drop_->Handle(), kMessageAddTasksFromFile, 0, 0), 0);
  std::vector<std::string> expected{"http://first.test/"};
  expected.insert(expected.end(), GetParam().urls.begin(), GetParam().urls.end());
  EXPECT_EQ(Urls(), expected);
  EXPECT_EQ(HandOverWaiting(), GetParam().valueLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropWindowHandOff,
    testing::Values(
        HandOffCase{"NoValueChangesNothing", [](DropWindowFixture&) {}, {}, false},
        HandOffCase{"ThreeTasksGoAfterTheOnesThere",
                    [](DropWindowFixture& f) {
                      const std::string path = f.Path(kHandOverFileName);
                      DropWindowFixture::WriteFile(
                          path, DropWindowFixture::TaskFile(
                                    {"http://1.test/", "http://2.test/", "http://3.test/"}));
                      SetHandOffValue(path);
                    },
                    {"http://1.test/", "http://2.test/", "http://3.test/"},
                    false},
        HandOffCase{"MissingFileAddsNothingButTakesTheValue",
                    [](DropWindowFixture& f) { SetHandOffValue(f.Path("gone.qtl")); },
                    {},
                    false},
        // A value of exactly the buffer's 1024 bytes carries no terminator: read as a path of
        // 1023 characters, which names no file.
        HandOffCase{"ValueFillingTheWholeBuffer",
                    [](DropWindowFixture&) { SetHandOffValue("/" + std::string(1023, 'a'), false); },
                    {},
                    false},
        // A path longer than any fixed buffer is read whole.
        HandOffCase{"PathOfMoreThan1024BytesIsReadWhole",
                    [](DropWindowFixture& f) {
                      // Builds a path too long for a 1024-byte buffer out of nested folders,
                      // because a single name is usually limited to 255 bytes. Six levels of 200
                      // letters and a slash come to 6 * 201 = 1206 bytes before the file name is
                      // added.
                      std::string folder = f.Path("");
                      for (int level = 0; level < 6; ++level) {
                        folder += std::string(200, static_cast<char>('a' + level)) + "/";
                        // create_directory makes one level only, so each folder is created before
                        // the next name is appended to it.
                        std::filesystem::create_directory(folder);
                      }
                      const std::string path = folder + kHandOverFileName;
                      // Keeps the case honest if the depth or the name length is changed: a
                      // shorter path would pass without testing anything.
                      ASSERT_GT(path.size(), 1024u);
                      DropWindowFixture::WriteFile(
                          path, DropWindowFixture::TaskFile({"http://deep.test/"}));
                      SetHandOffValue(path);
                    },
                    {"http://deep.test/"},
                    false},
        HandOffCase{"FifoIsNotOpened",
                    [](DropWindowFixture& f) {
                      const std::string path = f.Path("fifo.qtl");
                      // Opening a FIFO for reading blocks until something opens it for writing,
                      // and nothing here does. A handler that opened it would hang the test, so
                      // the message returning at all is the main check.
                      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
                      SetHandOffValue(path);
                    },
                    {},
                    false}),
    [](const testing::TestParamInfo<HandOffCase>& info) { return std::string(info.param.name); });

TEST_F(DropWindowTest, TrayFollowsTheListAndTheTimer) {
  // Starts the list stopped, so that the icon first goes through its two resting states, empty and
  // paused, before it is animated.
  WritePrivateProfileString("Common", "Running", "0", settingsFile_.c_str());
  DropWindow::Services services;
  // Fixed words stand in for the translated texts, so the tips do not depend on a language file.
  // Any key other than strTaskPause gives "done".
  services.loadText = [](const char* key) -> std::string {
    return std::string(key) == "strTaskPause" ? "paused" : "done";
  };
  Create(std::move(services));
  // The first refresh comes with the first timer message or change of the list.
  SendMessage(drop_->Handle(), WM_TIMER, kRunnerTimerId, 0);
  EXPECT_EQ(drop_->Tray().IconNumber(), 131);
  EXPECT_EQ(drop_->Tray().Tip(), "Quillbox Express (done)");

  TaskRecord task;
  task.URL = "http://a.test/";
  tasks_->Append(task);  // posts 2125
  // The change is announced by a posted message, so the icon is still the old one until the queue
  // has been emptied.
  Drain();
  EXPECT_EQ(drop_->Tray().IconNumber(), 132);
  EXPECT_EQ(drop_->Tray().Tip(), "Quillbox Express (paused)");

  tasks_->SetRunning(1);
  Drain();
  // How many refreshes have run by now is not fixed, so the test accepts any of the eight frames,
  // 1300 to 1307, and remembers which one it met.
  const int frame = drop_->Tray().IconNumber() - 1300;
  EXPECT_GE(frame, 0);
  EXPECT_LT(frame, 8);
  EXPECT_EQ(drop_->Tray().Tip(), "Quillbox Express (2)");
  SendMessage(drop_->Handle(), WM_TIMER, kRunnerTimerId, 0);
  // One timer message moves the animation on by one frame and wraps at the end: after 1303 comes
  // 1304, and after 1307 comes 1300.
  EXPECT_EQ(drop_->Tray().IconNumber(), 1300 + (frame + 1) % 8);
}

TEST_F(DropWindowTest, TaskbarCreatedAddsTheIconAgainWithItsCurrentIconAndTip) {
  WritePrivateProfileString("Common", "Running", "0", settingsFile_.c_str());
  Create();
  TaskRecord task;
  tasks_->Append(task);
  Drain();
  ASSERT_EQ(drop_->Tray().IconNumber(), 132);
  // Initialize() has already added the icon, so IsAdded() is true before the message too. Only the
  // rise of this count proves that it was added again.
  const int adds = drop_->Tray().AddCount();
  // Registering the same text again gives the same message number, so this matches the one
  // Create() handed to the window. Windows sends it when the taskbar has been created anew and has
  // lost its icons.
  PostMessage(drop_->Handle(), RegisterWindowMessage(kTaskbarCreatedMessage), 0, 0);
  Drain();
  EXPECT_EQ(drop_->Tray().AddCount(), adds + 1);
  EXPECT_TRUE(drop_->Tray().IsAdded());
  EXPECT_EQ(drop_->Tray().IconNumber(), 132);
  // No loadText service was given, so the word between the brackets is empty.
  EXPECT_EQ(drop_->Tray().Tip(), "Quillbox Express ()");
}

TEST_F(DropWindowTest, TrayEventsAndCommandsReachTheirHandlers) {
  std::vector<UINT> commands;
  int menus = 0;
  int exits = 0;
  DropWindow::Services services;
  services.trayCommand = [&commands](UINT command) { commands.push_back(command); };
  services.showTrayMenu = [&menus](QPoint) { ++menus; };
  services.exit = [&exits] { ++exits; };
  Create(std::move(services));
  const HWND self = drop_->Handle();

  // A tray callback carries the mouse message in lParam. The double click comes out through the
  // same service as the menu's commands, while the right button goes to the menu service.
  SendMessage(self, kMessageTrayCallback, 0, WM_LBUTTONDBLCLK);
  SendMessage(self, kMessageTrayCallback, 0, WM_RBUTTONDOWN);
  SendMessage(self, kMessageTrayCallback, 0, WM_MOUSEMOVE);  // ignored
  // The command number is the low word of wParam.
  SendMessage(self, WM_COMMAND, 0x10000 | kCommandToggleDropWindow, 0);
  // Two entries in this order also show that the mouse move produced no command and that the extra
  // bit in the high word was dropped.
  EXPECT_EQ(commands, (std::vector<UINT>{kCommandOpenMainApplication, kCommandToggleDropWindow}));
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(exits, 0);
  // Exit has a service of its own and must not reach trayCommand as well, hence the unchanged size
  // of 2 below.
  SendMessage(self, WM_COMMAND, kCommandExit, 0);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(commands.size(), 2u);
}

TEST_F(DropWindowTest, RightClickShowsTheMenuAndDoubleClickOpensTheMainApplication) {
  std::vector<UINT> commands;
  std::vector<QPoint> menus;
  DropWindow::Services services;
  services.trayCommand = [&commands](UINT command) { commands.push_back(command); };
  services.showTrayMenu = [&menus](QPoint at) { menus.push_back(at); };
  Create(std::move(services));
  const QPointF inside(12, 15);
  // The tile gets positions relative to itself, but a popup menu is placed in screen coordinates,
  // so the event carries both and the menu service is expected to receive the global one.
  const QPointF global = drop_->mapToGlobal(inside);
  // Only a press is sent, with no release after it, so the menu has to open on the press.
  QMouseEvent right(QEvent::MouseButtonPress, inside, global, Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(drop_, &right);
  QMouseEvent twice(QEvent::MouseButtonDblClick, inside, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(drop_, &twice);
  EXPECT_EQ(menus, std::vector<QPoint>{global.toPoint()});
  EXPECT_EQ(commands, std::vector<UINT>{kCommandOpenMainApplication});
}

}  // namespace

int main(int argc, char** argv) {
  // The tests create widgets, which need a QApplication first. It takes Qt's own options out of
  // argc and argv, and GoogleTest then reads what is left.
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
