// Reference counting for a COM object made with `new` and one reference: AddRef and Release
// (deleting the object at the last release), thread-safe. The object starts with one reference.
#pragma once

#include "platform/com/com_base.h"

#include <atomic>

#define QBX_COM_REFCOUNT                                                             \
 public:                                                                             \
  ULONG AddRef() override { return ++references_; }                                  \
  ULONG Release() override {                                                         \
    ULONG left = --references_;                                                      \
    if (left == 0) delete this;                                                      \
    return left;                                                                     \
  }                                                                                  \
                                                                                     \
 private:                                                                            \
  std::atomic<ULONG> references_{1};                                                 \
                                                                                     \
 public:
