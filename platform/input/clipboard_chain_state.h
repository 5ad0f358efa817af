// The viewer chain's own rule, apart from where the changes come from.
#pragma once

#include "platform/win_types.h"

namespace qbx::input {

class ClipboardChainState final {
 public:
  // The old head, which the joining window keeps as its next viewer.
  std::uintptr_t Join(std::uintptr_t window) {
    const std::uintptr_t next = head_;
    head_ = window;
    return next;
  }
  void Leave(std::uintptr_t remove, std::uintptr_t next) {
    if (remove == head_) head_ = next;
  }
  std::uintptr_t Head() const { return head_; }

 private:
  std::uintptr_t head_ = 0;
};

}  // namespace qbx::input
