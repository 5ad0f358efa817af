// What the pieces of the window station ask of its in-process table of windows.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace qbx::station {

class ThreadQueue;

// The queue of the thread that published a window of this process; null for other windows.
std::shared_ptr<ThreadQueue> QueueOf(std::uintptr_t handle);

// Runs the handler of a window of this process on the calling thread; 0 when it is gone.
LRESULT DispatchToHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool IsLocalWindow(std::uintptr_t handle);
// Queues a message for a window of this process; false when there is no such window.
bool PostLocal(std::uintptr_t handle, UINT message, WPARAM wParam, LPARAM lParam);
// Runs a message through a window of this process on its own thread and waits for the result;
// nothing when there is no such window or it did not answer in time.
std::optional<LRESULT> SendLocal(std::uintptr_t handle, UINT message, WPARAM wParam,
                                 LPARAM lParam, int timeoutMs);

}  // namespace qbx::station
