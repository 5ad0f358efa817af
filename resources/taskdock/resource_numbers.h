// Taskdock's resource numbers.
#pragma once

namespace taskdock_resources {

constexpr int kDialogDropWindow = 102;
constexpr int kIconApplication = 128;   // application and tray icon
constexpr int kBitmapBookTree = 129;    // 208 x 15 strip of the book tree's thirteen 16 x 15 images
constexpr int kBitmapAnimation = 130;   // 128 x 16 strip of eight 16 x 16 frames, magenta clear
constexpr int kIconFinished = 131;      // tray: nothing left to do
constexpr int kIconPaused = 132;        // tray: paused with tasks waiting
constexpr int kDialogMainWindow = 133;
constexpr int kBitmapDropWindow = 134;  // 24 x 30 background of the drop window
constexpr int kCursorDrag = 1006;       // 32 x 32 cursor of the target gesture
constexpr int kMenuTray = 1009;

}  // namespace taskdock_resources
