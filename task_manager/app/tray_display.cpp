#include "task_manager/app/tray_display.h"

#include "platform/tray/tray_tip.h"
#include "resources/taskdock/resource_numbers.h"

namespace {

std::string WithWords(const std::string& inside) {
  return std::string(kTrayProductTip) + " (" + inside + ")";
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
    out.tip = WithWords(std::to_string(in.taskCount + 1));
  } else if (in.taskCount > 0) {  // paused with tasks waiting
    out.iconNumber = taskdock_resources::kIconPaused;
    out.tip = WithWords(in.pauseText);
  } else {
    out.iconNumber = taskdock_resources::kIconFinished;
    out.tip = WithWords(in.finishText);
  }
  out.tip = FitTrayTip(out.tip);
  return out;
}
