// Taskdock's side of the hand-over.
#include "shared_capture/task_handover/task_handover.h"

#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/ini_values.h"
#include "shared_capture/task_file/task_file.h"
#include "shared_capture/task_handover/hand_over_state.h"

TakeResult TakeHandedOverTasks(const std::function<bool(const HandedOver&)>& keep) {
  // Without the private folder no sender of ours hands anything over; a value left by another
  // program is still taken.
  handover::SendersLock lock(HandOverLockPath());
  if (lock.Usable() && !lock.TryTake()) return TakeResult::kSenderBusy;
  std::string path;
  if (!handover::ReadHandOverValue(path)) return TakeResult::kNothingWaiting;
  // Neither file nor value changes meanwhile: every sender of ours writes them only under the
  // lock, and only once the value is gone.
  HandedOver handedOver;
  if (!path.empty()) {
    handedOver.tasks = ReadTaskFile(path);
    handedOver.id = ReadWholeValue(path, kTaskFileCommonSection, kTaskFileHandOverIdKey);
  }
  if (!keep(handedOver)) return TakeResult::kNotKept;
  // A program that writes the value without the lock may have left a value of its own while the
  // tasks were kept: that one stays for its own message.
  std::string now;
  if (handover::ReadHandOverValue(now) && now == path) {
    DeleteRegValue(HKEY_CURRENT_USER, kHandOverRegistryKey, kHandOverRegistryValue);
  }
  return TakeResult::kTaken;
}
