// Posts one numbered message to the first window of a class in the user's window station (the
// benchmark's stand-in for clicking the toolbar's button): post_to_class CLASS MSG WPARAM LPARAM.
// Exit code 0 when posted, 1 when no such window is there.
#include "platform/windows/window_station.h"

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const HWND window = FindWindow(argv[1], nullptr);
  if (!window) return 1;
  return PostMessage(window, static_cast<UINT>(std::strtoul(argv[2], nullptr, 0)),
                     static_cast<WPARAM>(std::strtoull(argv[3], nullptr, 0)),
                     static_cast<LPARAM>(std::strtoll(argv[4], nullptr, 0)))
             ? 0
             : 1;
}
