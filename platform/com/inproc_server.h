// What every in-process server of ours needs: the count of its live objects and server locks
// (which answers DllCanUnloadNow), a class factory, and the body of DllGetClassObject.
//
// A server library keeps one ServerCounts of its own; each of its objects holds a
// ServerObjectCount on it for as long as it lives, and so does each factory it hands out:
//
//   qbx::com::ServerCounts& Counts() { static qbx::com::ServerCounts counts; return counts; }
//   EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
//     static const qbx::com::ServedClass kClasses[] = {qbx::com::Serve<MyObject>(CLSID_My)};
//     return qbx::com::GetClassObject(Counts(), kClasses, clsid, riid, object);
//   }
//   EXPORT HRESULT DllCanUnloadNow() { return Counts().CanUnloadNow(); }
#pragma once

#include "platform/com/class_factory.h"
#include "platform/com/com_base.h"

#include <atomic>
#include <span>

namespace qbx::com {

class ServerCounts {
 public:
  void ObjectMade() { ++objects_; }
  void ObjectGone() { --objects_; }
  void Lock(BOOL lock) {
    if (lock) ++locks_;
    else --locks_;
  }
  long LiveObjects() const { return objects_; }
  long Locks() const { return locks_; }
  // S_OK when no object of the server lives and no lock holds it, else S_FALSE.
  HRESULT CanUnloadNow() const { return objects_ == 0 && locks_ == 0 ? S_OK : S_FALSE; }

 private:
  std::atomic<long> objects_{0};
  std::atomic<long> locks_{0};
};

// Counts one object of a server from its construction to its destruction.
class ServerObjectCount {
 public:
  explicit ServerObjectCount(ServerCounts& counts) : counts_(counts) { counts_.ObjectMade(); }
  ~ServerObjectCount() { counts_.ObjectGone(); }
  ServerObjectCount(const ServerObjectCount&) = delete;
  ServerObjectCount& operator=(const ServerObjectCount&) = delete;

 private:
  ServerCounts& counts_;
};

// A class a server serves: its identifier and the body of its factory's CreateInstance.
struct ServedClass {
  CLSID clsid;
  HRESULT (*create)(IUnknown* outer, REFIID riid, void** object);
};

template <typename Object>
constexpr ServedClass Serve(const CLSID& clsid) {
  return {clsid, &CreateUnaggregated<Object>};
}

// What the factory's LockServer does: hold the server while locked, or (for a server whose
// factories never hold it) answer E_NOTIMPL and change nothing.
enum class LockServerAnswer { kHoldsServer, kNotImplemented };

// A class factory of one of `classes` for `clsid`, asked for `riid`: CLASS_E_CLASSNOTAVAILABLE
// when the server does not serve the class. The factory counts as an object of the server while
// it lives; its LockServer answers as `locking` says.
HRESULT GetClassObject(ServerCounts& counts, std::span<const ServedClass> classes, REFCLSID clsid,
                       REFIID riid, void** object,
                       LockServerAnswer locking = LockServerAnswer::kHoldsServer);

}  // namespace qbx::com
