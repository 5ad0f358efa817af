// What the tray shows: the icon and tip chosen from the running flag, the number of waiting tasks
// and the runner's idle flag. Pure logic, so that every row of the table can be tested.
#pragma once

#include <string>

// Icon numbers as the tray stand-in reports them: the resource numbers of the still icons, and
// kAnimationIconBase + frame for the eight frames cut from bitmap 130.
constexpr int kAnimationIconBase = 1300;
constexpr int kAnimationFrameCount = 8;

struct TrayInputs {
  bool running = false;
  int taskCount = 0;
  bool idle = false;
  int frameIndex = 0;        // next animation frame, 0 to 7
  std::string finishText;    // localized "strTaskFinish", may be empty
  std::string pauseText;     // localized "strTaskPause", may be empty
  int failedCount = 0;       // tasks failed since start; named in the tip with the log's name
  std::string failedLogName; // the log of failed tasks, "Failed.log"
};

struct TrayDisplay {
  int iconNumber = 0;        // 131, 132 or kAnimationIconBase + frame
  std::string tip;           // already cut to the 63 bytes of the tip field
  int nextFrameIndex = 0;    // the frame index after this refresh
};

TrayDisplay ChooseTrayDisplay(const TrayInputs& in);

inline constexpr char kTrayProductTip[] = "Quillbox Express";
