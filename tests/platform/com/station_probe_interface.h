// A class served by two test libraries (one class identifier each) that look at the process's
// platform from inside a module loaded by CoCreateInstance: its windows, its message-box hook and
// its window station.
#pragma once

#include "platform/com/com_base.h"

// {7A3C1E52-94D0-4B6F-8E21-5D0C9B7A4E01} and {7A3C1E52-94D0-4B6F-8E21-5D0C9B7A4E02}
inline constexpr CLSID CLSID_StationProbeA = {
    0x7A3C1E52, 0x94D0, 0x4B6F, {0x8E, 0x21, 0x5D, 0x0C, 0x9B, 0x7A, 0x4E, 0x01}};
inline constexpr CLSID CLSID_StationProbeB = {
    0x7A3C1E52, 0x94D0, 0x4B6F, {0x8E, 0x21, 0x5D, 0x0C, 0x9B, 0x7A, 0x4E, 0x02}};
// {7A3C1E52-94D0-4B6F-8E21-5D0C9B7A4E10}
inline constexpr IID IID_IStationProbe = {
    0x7A3C1E52, 0x94D0, 0x4B6F, {0x8E, 0x21, 0x5D, 0x0C, 0x9B, 0x7A, 0x4E, 0x10}};

class IStationProbe : public IUnknown {
 public:
  // FindWindow(nullptr, text) as the module sees it.
  virtual HWND FindWindowByText(const char* text) = 0;
  // MessageBox(owner, text, "Probe", MB_YESNO) shown by the module; its answer.
  virtual int ShowMessageBox(HWND owner, const char* text) = 0;
  // Publishes a window of the module; its handler answers every message with `answer`.
  virtual HWND PublishOwnWindow(const char* text, LRESULT answer) = 0;
  virtual void UnpublishOwnWindow() = 0;

 protected:
  ~IStationProbe() = default;
};
