// A program that shows the boxes and dialogs its arguments name, for tests that answer them
// through the environment.
//   box TYPE CAPTION TEXT   prints the answer of MessageBox
//   open FILTER EXT         prints the path chosen in an open dialog, or "cancelled"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "box" && argc == 5) {
    const UINT type = static_cast<UINT>(std::strtoul(argv[2], nullptr, 0));
    std::printf("%d\n", MessageBox(nullptr, argv[4], argv[3], type));
    return 0;
  }
  if (mode == "open" && argc == 4) {
    FileDialogRequest request;
    request.filter = argv[2];
    request.defaultExtension = argv[3];
    std::string path;
    std::printf("%s\n", GetOpenFileName(request, &path) ? path.c_str() : "cancelled");
    return 0;
  }
  return 2;
}
