// A second X client for the input tests, run as a process of its own:
//   grab-key MASK KEYSYM  grabs the key on the root window as any other program would and
//                         prints "grabbed" or "refused"; holds it until stdin closes
//   clipboard             for each line "copy TEXT" or "select TEXT" on stdin, owns the
//                         CLIPBOARD (or PRIMARY) selection with TEXT and prints "ok"
//   windows               shows a published frame at (100, 100) 300 x 200 with a published page
//                         area below a 40-pixel bar, activates it with the focus in the page
//                         area, prints "frame=<handle> page=<handle>"; "move X Y" moves the frame
#include "platform/ui/window_widget.h"
#include "platform/windows/window_station.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>
#include <xcb/xcb.h>

namespace {

class Silent final : public MessageHandler {
 public:
  LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
};

int GrabKey(int mask, unsigned keysym) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 2;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  xcb_keycode_t keycode = 0;
  for (int k = 0; k < count && keycode == 0; ++k) {
    if (syms[k * map->keysyms_per_keycode] == keysym) keycode = setup->min_keycode + k;
  }
  std::free(map);
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_grab_key_checked(connection, 1, root, static_cast<std::uint16_t>(mask), keycode,
                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  std::printf("%s\n", error || keycode == 0 ? "refused" : "grabbed");
  std::fflush(stdout);
  std::free(error);
  char buffer[64];
  while (::read(0, buffer, sizeof buffer) > 0) {
  }
  xcb_disconnect(connection);
  return 0;
}

// Calls `line` for each line of stdin and ends the program when stdin closes.
void ReadCommands(const std::function<void(const std::string&)>& line) {
  auto* notifier = new QSocketNotifier(0, QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [line] {
    std::string text;
    if (!std::getline(std::cin, text)) {
      QCoreApplication::quit();
      return;
    }
    line(text);
    std::cout << "ok" << std::endl;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "grab-key") {
    return GrabKey(std::atoi(argv[2]), static_cast<unsigned>(std::strtoul(argv[3], nullptr, 0)));
  }
  QApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "clipboard") {
    ReadCommands([](const std::string& text) {
      const QString content = QString::fromStdString(text.substr(text.find(' ') + 1));
      const bool copy = text.rfind("copy ", 0) == 0;
      QGuiApplication::clipboard()->setText(content, copy ? QClipboard::Clipboard : QClipboard::Selection);
    });
    return app.exec();
  }
  if (mode == "windows") {
    Silent handler;
    QWidget frame(nullptr, Qt::FramelessWindowHint);
    frame.setGeometry(100, 100, 300, 200);
    auto* page = new QLineEdit(&frame);
    page->setGeometry(0, 40, 300, 160);
    const HWND frameHandle = PublishWindow(&handler, "helper frame", "HelperFrame");
    const HWND pageHandle = PublishWindow(&handler, "helper page", "Internet Explorer_Server");
    SetWindowWidget(frameHandle, &frame);
    SetWindowWidget(pageHandle, page);
    frame.show();
    frame.activateWindow();
    page->setFocus();
    std::cout << "frame=" << HandleNumber(frameHandle) << " page=" << HandleNumber(pageHandle)
              << std::endl;
    ReadCommands([&](const std::string& text) {
      int x = 0, y = 0;
      if (std::sscanf(text.c_str(), "move %d %d", &x, &y) == 2) frame.move(x, y);
      if (text == "activate") {
        frame.activateWindow();
        page->setFocus();
      }
    });
    return app.exec();
  }
  return 2;
}
