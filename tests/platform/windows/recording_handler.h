// A window handler that records what it receives, for the window station tests.
#pragma once

#include "platform/windows/window_station.h"

#include <functional>
#include <mutex>
#include <vector>

struct ReceivedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const ReceivedMessage&, const ReceivedMessage&) = default;
};

class RecordingHandler final : public MessageHandler {
 public:
  // Set it before messages arrive, since HandleMessage reads it without the lock. Left empty, each
  // message is answered with 0.
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> answer;

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    {
      // The lock ends with this block, before answer runs, so an answer may call Received or Count
      // without deadlocking on the mutex.
      std::lock_guard lock(mutex_);
      received_.push_back({message, wParam, lParam});
    }
    return answer ? answer(window, message, wParam, lParam) : 0;
  }

  // Hands out a copy, so the caller can walk it while messages still arrive.
  std::vector<ReceivedMessage> Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return received_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<ReceivedMessage> received_;
};
