// ComPtr: owns one reference to a COM interface and releases it when it goes, so that no path of
// a caller forgets a Release.
#pragma once

#include "platform/com/com_base.h"

#include <cstddef>
#include <utility>

template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
    if (pointer_) pointer_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference the caller already holds (one a creation or getter handed out).
  static ComPtr Adopt(Interface* pointer) {
    ComPtr owned;
    owned.pointer_ = pointer;
    return owned;
  }
  // Adds a reference of its own to `pointer`, which the caller keeps.
  static ComPtr Share(Interface* pointer) {
    if (pointer) pointer->AddRef();
    return Adopt(pointer);
  }
  // `object`'s interface `iid`, or null when it has none (or `object` is null).
  static ComPtr QueryFrom(IUnknown* object, REFIID iid) {
    void* out = nullptr;
    if (!object || FAILED(object->QueryInterface(iid, &out))) return {};
    return Adopt(static_cast<Interface*>(out));
  }

  Interface* Get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // Releases what is held and hands out the place for an out-parameter to fill.
  Interface** Put() {
    Reset();
    return &pointer_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  // Gives the reference up to the caller.
  Interface* Detach() { return std::exchange(pointer_, nullptr); }
  void Reset() {
    if (Interface* held = std::exchange(pointer_, nullptr)) held->Release();
  }

 private:
  Interface* pointer_ = nullptr;
};
