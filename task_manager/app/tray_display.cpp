#include "task_manager/app/tray_display.h"

#include "platform/tray/tray_tip.h"
#include "resources/taskdock/resource_numbers.h"

namespace {

// The tip, and when tasks failed, their number and where they are listed, so that an
// empty list never reads as if every task had succeeded.
std::string WithWords(const std::string& inside, const TrayInputs& in) {
  std::string text = inside;
  if (in.failedCount > 0) {
    text += "; " + std::to_string(in.failedCount) + " failed";
    if (!in.failedLogName.empty()) text += ": " + in.failedLogName;
  }
  return std::string(kTrayProductTip) + " (" + text + ")";
}

}  // namespace

TrayDisplay ChooseTrayDisplay(const TrayInputs& in) {
  TrayDisplay out;
  out.nextFrameIndex = in.frameIndex;
  const bool animate = in.running && (in.taskCount > 0 || !in.idle);
  if (animate) {
    const int frame = ((in.frameIndex % kAnimationFrameCount) + kAnimationFrameCount) %
                      kAnimationFrameCount;
    out.iconNumber = kAnimationIconBase + frame;
    out.nextFrameIndex = (frame + 1) % kAnimationFrameCount;
    // The task being fetched counts together with those still waiting.
    out.tip = WithWords(std::to_string(in.taskCount + 1), in);
  } else if (in.taskCount > 0) {  // paused with tasks waiting
    out.iconNumber = taskdock_resources::kIconPaused;
    out.tip = WithWords(in.pauseText, in);
  } else {
    out.iconNumber = taskdock_resources::kIconFinished;
    out.tip = WithWords(in.finishText, in);
  }
  out.tip = FitTrayTip(out.tip);
  return out;
}
