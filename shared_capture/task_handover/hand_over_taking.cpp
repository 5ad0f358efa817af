// Taskdock's side of the hand-over.
#include "shared_capture/task_handover/task_handover.h"

#include "platform/registry/registry.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/task_file.h"
#include "shared_capture/task_handover/hand_over_state.h"

TakeResult TakeHandedOverTasks(std::vector<TaskRecord>& tasks) {
  // Without the private folder no sender of ours hands anything over; a value left by another
  // program is still taken.
  handover::SendersLock lock(HandOverLockPath());
  if (lock.Usable() && !lock.TryTake()) return TakeResult::kSenderBusy;
  std::string path;
  if (!handover::ReadHandOverValue(path)) return TakeResult::kNothingWaiting;
  // The value goes first: a program that writes its own value while a long file loads (not
  // through this lock) keeps it for its own message. The file cannot change meanwhile, as every
  // sender writes it only under the lock.
  DeleteRegValue(HKEY_CURRENT_USER, kHandOverRegistryKey, kHandOverRegistryValue);
  tasks = path.empty() ? std::vector<TaskRecord>{} : ReadTaskFile(path);
  return TakeResult::kTaken;
}
