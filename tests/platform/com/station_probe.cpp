// The station probe's library, built twice (STATION_PROBE_CLSID names the class of each build).
#include "platform/com/class_factory.h"
#include "platform/com/ref_count.h"
#include "platform/ui/message_box.h"
#include "platform/windows/window_station.h"
#include "tests/platform/com/station_probe_interface.h"

#include <atomic>
#include <new>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<LONG> liveCount{0};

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
  Probe() { ++liveCount; }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IStationProbe) {
      *object = static_cast<IStationProbe*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HWND FindWindowByText(const char* text) override { return FindWindow(nullptr, text); }
  int ShowMessageBox(HWND owner, const char* text) override {
    return MessageBox(owner, text, "Probe", MB_YESNO);
  }
  HWND PublishOwnWindow(const char* text, LRESULT answer) override {
    UnpublishOwnWindow();
    handler_ = new AnsweringHandler(answer);
    window_ = PublishWindow(handler_, text, "StationProbe");
    return window_;
  }
  void UnpublishOwnWindow() override {
    if (window_) UnpublishWindow(window_);
    window_ = nullptr;
    delete handler_;
    handler_ = nullptr;
  }

 private:
  ~Probe() {
    UnpublishOwnWindow();
    --liveCount;
  }
  AnsweringHandler* handler_ = nullptr;
  HWND window_ = nullptr;
};

class Factory final : public IClassFactory {
  QBX_COM_REFCOUNT

 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    return CreateUnaggregated<Probe>(outer, riid, object);
  }
  HRESULT LockServer(BOOL) override { return E_NOTIMPL; }

 private:
  ~Factory() = default;
};

}  // namespace

EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(clsid == STATION_PROBE_CLSID)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) Factory;
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, object);
  factory->Release();
  return result;
}

EXPORT HRESULT DllCanUnloadNow() { return liveCount == 0 ? S_OK : S_FALSE; }
