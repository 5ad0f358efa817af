// The one window base: publishing with text, class and widget in one step, the message table,
// the main window that owns unowned boxes and file dialogs, and controls found by number.
#include "platform/ui/dialog_controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/system_window.h"
#include "platform/ui/window_widget.h"

#include "tests/platform/ui/test_application.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Numbers from WM_USER up are free for a window's own messages, so these two cannot clash with
// WM_COMMAND.
constexpr UINT kFirst = WM_USER + 1;
constexpr UINT kSecond = WM_USER + 2;

// A dialog that publishes itself through a member. The QDialog base is complete before window_
// receives it, and window_ is destroyed before that base, so the handle ends while the widget
// still exists.
class SampleDialog final : public QDialog {
 public:
  explicit SampleDialog(SystemWindow::Role role = SystemWindow::kWindow)
      : window_(*this, "Sample dialog", "SampleClass", role) {}
  SystemWindow& Window() { return window_; }

 private:
  SystemWindow window_;
};

class SystemWindowTest : public ::testing::Test {
 protected:
  // Variables inherited from the environment could answer boxes and dialogs before they reach the
  // screen, so they are removed first.
  void SetUp() override {
    TestApplication();
    ::unsetenv("QBX_MESSAGE_BOX_LOG");
    ::unsetenv("QBX_FILE_DIALOG_ANSWER");
  }
  void TearDown() override {
    // The hooks write to vectors local to a test body, which no longer exist at this point.
    SetMessageBoxHook(nullptr);
    SetFileDialogHook(nullptr);
  }
};

TEST_F(SystemWindowTest, PublishesTheWidgetWithItsTextClassAndHandleAndEndsWithIt) {
  // Kept outside the block, so the stale handle can still be tried once the dialog is gone.
  HWND handle = nullptr;
  {
    SampleDialog dialog;
    handle = dialog.Window().Handle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(FindWindow("SampleClass", "Sample dialog"), handle);
    EXPECT_EQ(GetClassName(handle), "SampleClass");
    EXPECT_EQ(dialog.windowTitle(), "Sample dialog");
    EXPECT_EQ(WidgetOfWindow(handle), &dialog);
    // One call changes both the published text and the widget's title, and the old text stops
    // finding the window.
    EXPECT_TRUE(dialog.Window().SetText("Renamed"));
    EXPECT_EQ(GetWindowText(handle), "Renamed");
    EXPECT_EQ(dialog.windowTitle(), "Renamed");
    // A null class name matches windows of any class, so this search goes by text alone.
    EXPECT_EQ(FindWindow(nullptr, "Sample dialog"), nullptr);
  }
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(WidgetOfWindow(handle), nullptr);
  EXPECT_EQ(FindWindow(nullptr, "Renamed"), nullptr);
}

TEST_F(SystemWindowTest, MessagesGoThroughTheTableTheWindowsPartsFill) {
  SampleDialog dialog;
  SystemWindow& window = dialog.Window();
  std::vector<std::string> calls;
  // Handlers are stored by message number, and what a handler returns becomes the result of
  // SendMessage.
  window.OnMessage(kFirst, [&](WPARAM w, LPARAM l) {
    calls.push_back("first " + std::to_string(w) + " " + std::to_string(l));
    return 11;
  });
  window.OnMessage(kSecond, [&](WPARAM, LPARAM) { return 21; });
  window.OnMessage(kSecond, [&](WPARAM, LPARAM) { return 22; });  // replaces
  window.OnMessage(0, [&](WPARAM, LPARAM) { return 99; });       // never added
  window.OnCommand(7, [&](UINT command) { calls.push_back("command " + std::to_string(command)); });
  window.OnOtherCommands([&](UINT command) { calls.push_back("other " + std::to_string(command)); });

  const HWND handle = window.Handle();
  // The negative value checks that the second parameter keeps its sign on the way to the handler.
  EXPECT_EQ(SendMessage(handle, kFirst, 3, -4), 11);
  EXPECT_EQ(SendMessage(handle, kSecond, 0, 0), 22);
  // A message with no handler gives 0.
  EXPECT_EQ(SendMessage(handle, WM_USER + 9, 0, 0), 0);
  EXPECT_EQ(SendMessage(handle, 0, 0, 0), 0);
  // Only the low word selects the handler: 0x10000 | 7 still reaches command 7. Command 8 has no
  // handler of its own and goes to OnOtherCommands.
  SendMessage(handle, WM_COMMAND, 0x10000 | 7, 0);  // the high word is the notification
  SendMessage(handle, WM_COMMAND, 8, 0);
  ASSERT_TRUE(PostMessage(handle, kFirst, 5, 6));
  // A posted message only waits in the queue. Pumping until nothing is left runs its handler,
  // which is why "first 5 6" is the last call recorded.
  while (PumpOneMessage()) {
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"first 3 -4", "command 7", "other 8", "first 5 6"}));

  // A WM_COMMAND handler of its own takes every command.
  window.OnMessage(WM_COMMAND, [&](WPARAM w, LPARAM) {
    calls.push_back("all " + std::to_string(w));
    return 0;
  });
  // The handler registered for command 7 is passed over now, so the last entry is "all 7" and not
  // "command 7".
  SendMessage(handle, WM_COMMAND, 7, 0);
  EXPECT_EQ(calls.back(), "all 7");
}

TEST_F(SystemWindowTest, TheMainWindowOwnsBoxesAndFileDialogsThatNameNoOwner) {
  std::vector<HWND> owners;
  SetMessageBoxHook([&](const MessageBoxRequest& request) {
    owners.push_back(request.owner);
    return IDOK;
  });
  SetFileDialogHook([&](FileDialogKind, const FileDialogRequest& request) {
    owners.push_back(request.owner);
    // An empty answer cancels the dialog. Only the owner in the request matters here.
    return std::optional<std::string>();
  });
  HWND main = nullptr;
  {
    SampleDialog mainDialog(SystemWindow::kMainWindow);
    SampleDialog other;
    main = mainDialog.Window().Handle();
    EXPECT_EQ(MainWindow(), main);
    MessageBox(nullptr, "unowned", nullptr, MB_OK);
    MessageBox(other.Window().Handle(), "owned", nullptr, MB_OK);
    std::string path;
    GetOpenFileName(FileDialogRequest{}, &path);
    // The box and the file dialog without an owner get the main window, while the box that names
    // the other dialog keeps it.
    EXPECT_EQ(owners, (std::vector<HWND>{main, other.Window().Handle(), main}));
  }
  // The main window's role ends with its dialog, so a later box without an owner stays without
  // one.
  EXPECT_EQ(MainWindow(), nullptr);
  owners.clear();
  MessageBox(nullptr, "no main window", nullptr, MB_OK);
  EXPECT_EQ(owners, (std::vector<HWND>{nullptr}));
}

TEST_F(SystemWindowTest, RealBoxIsParentedToItsOwnerAndStandsInTheMiddleOfTheScreen) {
  // Declared before the SystemWindow that refers to it, so the widget is destroyed after it.
  QWidget tile;
  tile.setFixedSize(24, 30);
  // Near the corner of the screen, so a box centred over its owner would be told apart from one
  // centred on the screen.
  tile.move(10, 10);
  tile.show();
  SystemWindow window(tile, "Tile", "TileClass", SystemWindow::kMainWindow);
  QWidget* parent = nullptr;
  QPoint centre;
  // Parent and position are read while the box is still open, before the click ends the call
  // below.
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    parent = box->parentWidget();
    centre = box->geometry().center();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(MessageBox(nullptr, "Owned by the tile", "Caption", MB_OK), IDOK);
  EXPECT_EQ(parent, &tile);
  const QPoint screenCentre = tile.screen()->availableGeometry().center();
  // The distance is the horizontal and vertical offsets added together: 2 and 2 pixels pass, 3 and
  // 2 do not.
  EXPECT_LE((centre - screenCentre).manhattanLength(), 4);
}

TEST_F(SystemWindowTest, ControlsOfAPublishedDialogAreFoundAndSetByNumber) {
  SampleDialog dialog;
  auto* label = new QLabel("label", &dialog);
  SetControlId(label, 1062);
  auto* ok = new QPushButton("OK", &dialog);
  // This button gets no SetControlId call. Its object name "1" is enough for GetDlgItem to find it
  // as control 1.
  ok->setObjectName("1");
  auto* group = new QGroupBox("group", &dialog);
  SetControlId(group, 1100);
  auto* edit = new QLineEdit(&dialog);
  SetControlId(edit, 1200);
  const HWND handle = dialog.Window().Handle();

  EXPECT_EQ(GetDlgItem(handle, 1062), label);
  EXPECT_EQ(GetDlgItem(handle, 1), ok);
  EXPECT_EQ(GetDlgItem(handle, 999), nullptr);
  // A handle that belongs to no window gives null, even for a number that exists in the dialog.
  EXPECT_EQ(GetDlgItem(HandleFromNumber(0x4343), 1), nullptr);

  struct Case {
    const char* name;
    int control;
    BOOL result;
  };
  // Each case writes its own name as the control's text, so the checks after the loop show which
  // control was reached. The missing number returns FALSE.
  const Case cases[] = {{"label", 1062, TRUE}, {"button by object name", 1, TRUE},
                        {"group box", 1100, TRUE}, {"edit", 1200, TRUE}, {"missing", 999, FALSE}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetDlgItemText(handle, c.control, c.name), c.result) << c.name;
  }
  EXPECT_EQ(label->text(), "label");
  EXPECT_EQ(ok->text(), "button by object name");
  // A group box has a title where the other controls have a text, and the same call must set it.
  EXPECT_EQ(group->title(), "group box");
  EXPECT_EQ(edit->text(), "edit");
}

}  // namespace
