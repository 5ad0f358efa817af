// A second process for the window station tests.
//   publish TEXT CLASS LOG   publishes a window and appends "message wParam lParam" for every
//                            message it receives to LOG; answers messages as listed below
//   single TEXT LOG          publishes TEXT unless it exists; appends "won PID" or "lost PID"
//   register NAME            prints the registered number of NAME
#include "platform/windows/single_instance.h"
#include "platform/windows/window_station.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

namespace {

constexpr UINT kCallBack = WM_USER + 0x100;   // send kAnswerBack to the window named by LOG+".peer"
constexpr UINT kAnswerBack = WM_USER + 0x101;
constexpr UINT kRename = WM_USER + 0x102;     // set the window text to "renamed"
constexpr UINT kSlow = WM_USER + 0x103;       // answer 7 after wParam milliseconds

class LoggingHandler final : public MessageHandler {
 public:
  explicit LoggingHandler(std::string log) : log_(std::move(log)) {}
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    std::ofstream(log_, std::ios::app) << message << ' ' << wParam << ' ' << lParam << std::endl;
    if (message == WM_CLOSE) QCoreApplication::quit();
    if (message == kRename) SetWindowText(window, "renamed");
    if (message == kSlow) {
      ::usleep(static_cast<useconds_t>(wParam) * 1000);
      return 7;
    }
    if (message == kCallBack) {
      std::ifstream peerFile(log_ + ".peer");
      std::string peerText;
      std::getline(peerFile, peerText);
      const HWND peer = FindWindow(nullptr, peerText.c_str());
      return SendMessage(peer, kAnswerBack, wParam, lParam) + 1;
    }
    return static_cast<LRESULT>(wParam * 2) + lParam;
  }

 private:
  std::string log_;
};

void AppendLine(const std::string& path, const std::string& line) {
  QFile file(QString::fromStdString(path));
  if (file.open(QIODevice::Append)) file.write((line + "\n").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "register" && argc == 3) {
    std::printf("%u\n", RegisterWindowMessage(argv[2]));
    return 0;
  }
  if (mode == "publish" && argc == 5) {
    LoggingHandler handler(argv[4]);
    if (!PublishWindow(&handler, argv[2], argv[3])) return 3;
    return app.exec();
  }
  if (mode == "single" && argc == 4) {
    LoggingHandler handler(std::string(argv[3]) + ".messages");
    bool alreadyRunning = false;
    const HWND window = PublishSingleInstanceWindow(&handler, argv[2], "helper", &alreadyRunning);
    const std::string pid = std::to_string(::getpid());
    AppendLine(argv[3], (window ? "won " : alreadyRunning ? "lost " : "failed ") + pid);
    return window ? app.exec() : 0;
  }
  std::fprintf(stderr, "usage: window_station_helper publish|single|register ...\n");
  return 2;
}
