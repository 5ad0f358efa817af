/*
 * Checks that VariantCopy and VariantClear handle what a VARIANT holds according to its type: a
 * text is duplicated, an interface pointer is counted, and a type they do not support is refused.
 * Ownership is judged from outside, by comparing string pointers and by reading the count of a
 * stack object that is handed over as the interface.
 */
#include "platform/com/dispatch.h"

#include <gtest/gtest.h>

namespace {

// An object that only counts its references.
class Counted final : public IDispatch {
 public:
  // Starts at 1 for the reference its creator holds. Release never deletes, so the object can live
  // on the stack and its count can still be read at 0.
  int references = 1;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

TEST(VariantTest, CopyOfATextOwnsItsOwnString) {
  VARIANT source;
  source.vt = VT_BSTR;
  source.bstrVal = BstrFromUtf8("Quillbox");
  VARIANT copy;
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(copy.vt, VT_BSTR);
  EXPECT_NE(copy.bstrVal, source.bstrVal);
  EXPECT_EQ(Utf8FromBstr(copy.bstrVal), "Quillbox");
  // A copy that shared the source's string would be left dangling here.
  VariantClear(&source);
  EXPECT_EQ(Utf8FromBstr(copy.bstrVal), "Quillbox");
  VariantClear(&copy);
  EXPECT_EQ(copy.vt, VT_EMPTY);
}

TEST(VariantTest, CopyAndClearKeepInterfaceReferencesBalanced) {
  Counted object;
  VARIANT source;
  source.vt = VT_DISPATCH;
  source.pdispVal = &object;  // holds the object's first reference
  VARIANT copy;
  copy.vt = VT_I4;
  copy.lVal = 7;
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(object.references, 2);
  EXPECT_EQ(copy.pdispVal, &object);
  // The count runs 1, then 2 after the copy, 1 here, and 0 once the source gives up the first
  // reference.
  VariantClear(&copy);
  VariantClear(&source);
  EXPECT_EQ(object.references, 0);
}

TEST(VariantTest, CopyOfAnUnknownTypeFailsAndLeavesTheTargetAlone) {
  VARIANT source;
  source.vt = 5;  // a double, which this system never passes
  VARIANT target;
  target.vt = VT_BOOL;
  target.boolVal = VARIANT_TRUE;
  EXPECT_EQ(VariantCopy(&target, &source), DISP_E_BADVARTYPE);
  EXPECT_EQ(target.vt, VT_BOOL);
  EXPECT_EQ(target.boolVal, VARIANT_TRUE);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

}  // namespace
