// The station probe's library, built twice (STATION_PROBE_CLSID names the class of each build).
#include "platform/com/inproc_server.h"
#include "platform/com/query_interface.h"
#include "platform/com/ref_count.h"
#include "platform/ui/message_box.h"
#include "platform/windows/window_station.h"
#include "tests/platform/com/station_probe_interface.h"

// C linkage keeps the plain names that a lookup by name needs, and default visibility exports them
// even if the build hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Each library built from this source has its own counts, so one module's objects do not keep the
// other loaded.
qbx::com::ServerCounts& Counts() {
  static qbx::com::ServerCounts counts;
  return counts;
}

class AnsweringHandler final : public MessageHandler {
 public:
  explicit AnsweringHandler(LRESULT answer) : answer_(answer) {}
  LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM) override { return answer_; }

 private:
  LRESULT answer_;
};

class Probe final : public IStationProbe {
  QBX_COM_REFCOUNT

 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    return QueryInterfaceOf(static_cast<IStationProbe*>(this), riid, object, {IID_IUnknown, IID_IStationProbe});
  }
  HWND FindWindowByText(const char* text) override { return FindWindow(nullptr, text); }
  int ShowMessageBox(HWND owner, const char* text) override {
    return MessageBox(owner, text, "Probe", MB_YESNO);
  }
  HWND PublishOwnWindow(const char* text, LRESULT answer) override {
    // Publishing again replaces the earlier window, so a probe has at most one window and one
    // handler.
    UnpublishOwnWindow();
    handler_ = new AnsweringHandler(answer);
    window_ = PublishWindow(handler_, text, "StationProbe");
    return window_;
  }
  void UnpublishOwnWindow() override {
    // The window goes before its handler is deleted, since messages for a published window reach
    // that handler. Clearing both pointers makes a second call do nothing, as when the destructor
    // follows an explicit call.
    if (window_) UnpublishWindow(window_);
    window_ = nullptr;
    delete handler_;
    handler_ = nullptr;
  }

 private:
  // The body runs before the counted_ member is destroyed, so the server still reports a live
  // object while the window is being withdrawn.
  ~Probe() {
    UnpublishOwnWindow();
  }
  qbx::com::ServerObjectCount counted_{Counts()};
  AnsweringHandler* handler_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace

EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  // The build supplies the class identifier, so each library serves just one of the two probe
  // classes.
  static const qbx::com::ServedClass kClasses[] = {qbx::com::Serve<Probe>(STATION_PROBE_CLSID)};
  return qbx::com::GetClassObject(Counts(), kClasses, clsid, riid, object);
}

EXPORT HRESULT DllCanUnloadNow() { return Counts().CanUnloadNow(); }
