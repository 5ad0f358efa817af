// The class served by the test COM server library, shared by the server and its tests.
#pragma once

#include "platform/com/dispatch.h"

// {5E1D7A0C-3B52-4F1E-9A47-2C6B8D0F1A11}
inline constexpr CLSID CLSID_TestAdder = {
    0x5E1D7A0C, 0x3B52, 0x4F1E, {0x9A, 0x47, 0x2C, 0x6B, 0x8D, 0x0F, 0x1A, 0x11}};
// {5E1D7A0C-3B52-4F1E-9A47-2C6B8D0F1A12}
inline constexpr IID IID_ITestAdder = {
    0x5E1D7A0C, 0x3B52, 0x4F1E, {0x9A, 0x47, 0x2C, 0x6B, 0x8D, 0x0F, 0x1A, 0x12}};
// Registered to the server, which does not serve it.
// {5E1D7A0C-3B52-4F1E-9A47-2C6B8D0F1A13}
inline constexpr CLSID CLSID_NotServed = {
    0x5E1D7A0C, 0x3B52, 0x4F1E, {0x9A, 0x47, 0x2C, 0x6B, 0x8D, 0x0F, 0x1A, 0x13}};

class ITestAdder : public IDispatch {
 public:
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;

 protected:
  ~ITestAdder() = default;
};

// Exported by the server besides the two entry points: objects and factories alive.
using TestServerLiveCountFunction = LONG (*)();
