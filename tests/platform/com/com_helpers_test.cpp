// ComPtr's ownership of one reference, and the in-process server helper's counts and factory.
#include "platform/com/com_ptr.h"
#include "platform/com/inproc_server.h"
#include "platform/com/query_interface.h"
#include "platform/com/ref_count.h"

#include <gtest/gtest.h>

namespace {

// {2B7E4C10-6A3D-4E8F-9C01-7D5A3B2E1F01}
constexpr IID IID_ICounted = {0x2B7E4C10, 0x6A3D, 0x4E8F, {0x9C, 0x01, 0x7D, 0x5A, 0x3B, 0x2E, 0x1F, 0x01}};
// {2B7E4C10-6A3D-4E8F-9C01-7D5A3B2E1F02}
constexpr CLSID CLSID_Counted = {0x2B7E4C10, 0x6A3D, 0x4E8F, {0x9C, 0x01, 0x7D, 0x5A, 0x3B, 0x2E, 0x1F, 0x02}};

// One set of counts serves both tests and every Counted object, so an object left alive or a lock
// left held in one test would upset the numbers the other expects.
qbx::com::ServerCounts& Counts() {
  static qbx::com::ServerCounts counts;
  return counts;
}

class ICounted : public IUnknown {
 public:
  // Lets a test read the count without an AddRef and Release pair that would itself move it.
  virtual ULONG References() = 0;

 protected:
  // Protected and not virtual, so a delete through the interface does not compile and objects end
  // through Release.
  ~ICounted() = default;
};

class Counted final : public ICounted {
  QBX_COM_REFCOUNT

 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    return QueryInterfaceOf(static_cast<ICounted*>(this), riid, object, {IID_IUnknown, IID_ICounted});
  }
  ULONG References() override { return references_; }

 private:
  ~Counted() = default;
  // Tied to the object's lifetime, so LiveObjects rises by one when a Counted is built and falls
  // when it is destroyed.
  qbx::com::ServerObjectCount counted_{Counts()};
};

// The new object arrives with one reference, owned by the returned pointer, which is why the
// caller then sees a count of 1.
ComPtr<ICounted> NewCounted() {
  ComPtr<ICounted> made;
  EXPECT_EQ(CreateUnaggregated<Counted>(nullptr, IID_ICounted, made.PutVoid()), S_OK);
  return made;
}

TEST(ComPtr, HoldsExactlyOneReferenceThroughCopiesMovesAndOutParameters) {
  {
    ComPtr<ICounted> first = NewCounted();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->References(), 1u);
    EXPECT_EQ(Counts().LiveObjects(), 1);
    ComPtr<ICounted> copy = first;
    EXPECT_EQ(first->References(), 2u);
    // A move hands the reference over and leaves the source empty, so the count stays at 2.
    ComPtr<ICounted> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(first->References(), 2u);
    // The query takes a reference of its own: first, moved and unknown now make 3.
    const auto unknown = ComPtr<IUnknown>::QueryFrom(first.Get(), IID_IUnknown);
    EXPECT_EQ(first->References(), 3u);
    EXPECT_FALSE(ComPtr<ICounted>::QueryFrom(nullptr, IID_ICounted));
    // Put releases what was held before the out-parameter is filled again.
    EXPECT_EQ(CreateUnaggregated<Counted>(nullptr, IID_ICounted, moved.PutVoid()), S_OK);
    // Refilling moved gave back its hold on the first object, 3 to 2, while the second object
    // raises the live count to 2.
    EXPECT_EQ(first->References(), 2u);
    EXPECT_EQ(Counts().LiveObjects(), 2);
    // Detach gives up the pointer without releasing it. Share then adds a second reference, and
    // the plain Release below returns the detached one, so shared is the last owner.
    ICounted* detached = moved.Detach();
    EXPECT_FALSE(moved);
    const auto shared = ComPtr<ICounted>::Share(detached);
    EXPECT_EQ(detached->References(), 2u);
    detached->Release();
  }
  // The inner block has ended, so the pointers declared in it have let go of both objects.
  EXPECT_EQ(Counts().LiveObjects(), 0);
}

TEST(InprocServer, FactoryCountsAsAnObjectAndLocksHoldTheServer) {
  const qbx::com::ServedClass classes[] = {qbx::com::Serve<Counted>(CLSID_Counted)};
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(qbx::com::GetClassObject(Counts(), classes, CLSID_Counted, IID_IClassFactory,
                                     factory.PutVoid()),
            S_OK);
  ASSERT_TRUE(factory);
  EXPECT_EQ(Counts().CanUnloadNow(), S_FALSE);
  ComPtr<ICounted> object;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_ICounted, object.PutVoid()), S_OK);
  // The factory and the object count one each.
  EXPECT_EQ(Counts().LiveObjects(), 2);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  // The lock is kept in the server's counts, not in the factory, so it outlasts the factory and is
  // undone through Counts() below.
  factory.Reset();
  object.Reset();
  EXPECT_EQ(Counts().LiveObjects(), 0);
  EXPECT_EQ(Counts().CanUnloadNow(), S_FALSE);  // still locked
  Counts().Lock(FALSE);
  EXPECT_EQ(Counts().CanUnloadNow(), S_OK);

  struct Case {
    const char* name;
    CLSID clsid;
    IID iid;
    HRESULT result;
  };
  const Case cases[] = {
      {"class not served", IID_ICounted, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {"factory without that interface", CLSID_Counted, IID_ICounted, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    // Starts as a non-null value, so the null check proves that the failing call wrote to it.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(qbx::com::GetClassObject(Counts(), classes, c.clsid, c.iid, &out), c.result) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
  }
  EXPECT_EQ(Counts().CanUnloadNow(), S_OK);
}

}  // namespace
