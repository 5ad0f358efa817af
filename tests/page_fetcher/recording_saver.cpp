// Stands in for the main application's ArticleSaver in Fetchling's tests: an in-process COM
// server of the same class whose object appends one line per call to $QBX_TEST_SAVER_LOG. The
// save call also reads the document it was given (address, title, body text), so the tests see
// which document was handed over.
#include "shared_capture/article_saver/article_saver.h"
#include "platform/com/inproc_server.h"
#include "platform/com/query_interface.h"
#include "platform/com/ref_count.h"
#include "platform/html/html_document.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// C linkage keeps the plain function name and default visibility exports it, so a loader can look
// the entry points up by name.
#define QBX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One set of counts for the whole library, made on first use; the saver objects, the class object
// call and DllCanUnloadNow must all share it.
qbx::com::ServerCounts& Counts() {
  static qbx::com::ServerCounts counts;
  return counts;
}

// Opens in append mode and closes again for each line, so a line is handed to the system before
// the call returns and survives a process that is killed later. Without the variable nothing is
// recorded.
void Log(const std::string& line) {
  const char* path = std::getenv("QBX_TEST_SAVER_LOG");
  if (!path) return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fputs((line + "\n").c_str(), file);
    std::fclose(file);
  }
}

// Keeps a null string apart from an empty one in the log, as COM callers may pass either.
std::string Text(BSTR text) { return text ? Utf8FromBstr(text) : "<null>"; }

// For strings received from a getter, which the caller owns and must free; SysFreeString accepts
// null, so a getter that gave nothing is fine too. Strings passed in as arguments go through Text
// instead and stay the caller's.
std::string TakeText(BSTR text) {
  std::string result = Text(text);
  SysFreeString(text);
  return result;
}

// Each break or tab becomes one space, so body text can't split a log line: "a\r\nb" turns into
// "a", two spaces, "b".
std::string Flat(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

std::string DescribeDocument(IDispatch* document) {
  if (!document) return "no document";
  IHTMLDocument2* html = nullptr;
  if (FAILED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html))) ||
      !html) {
    return "not an HTML document";
  }
  BSTR url = nullptr;
  BSTR title = nullptr;
  html->get_URL(&url);
  html->get_title(&title);
  std::string body = "<none>";
  IHTMLElement* element = nullptr;
  if (SUCCEEDED(html->get_body(&element)) && element) {
    BSTR text = nullptr;
    element->get_innerText(&text);
    body = Flat(TakeText(text));
    element->Release();
  }
  html->Release();
  return "url=" + TakeText(url) + " title=" + TakeText(title) + " body=" + body;
}

class RecordingSaver final : public IArticleSaver {
  QBX_COM_REFCOUNT

 public:
  // "Create" and the destructor's "Release" frame the calls in the log, so a test can see whether
  // the object was let go.
  RecordingSaver() { Log("Create"); }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    return QueryInterfaceOf(static_cast<IArticleSaver*>(this), riid, object, {IID_IUnknown, IID_IDispatch, IID_IArticleSaver});
  }
  // The IDispatch part is refused throughout: callers must use the interface methods directly, not
  // look them up by name.
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // The number is the method's place in this list, counting from 1: SetTitle is twelfth, between
  // Unused11 and Unused13. A call to such a slot is logged and still succeeds, so the caller
  // carries on and the stray call shows up in the log.
  HRESULT Unused1() override { return Unexpected(1); }
  HRESULT SetBookFile(BSTR value) override { return Record("SetBookFile " + Text(value)); }
  HRESULT Unused3() override { return Unexpected(3); }
  HRESULT SetFlagA(LONG value) override { return Record("SetFlagA " + std::to_string(value)); }
  HRESULT Unused5() override { return Unexpected(5); }
  HRESULT Unused6() override { return Unexpected(6); }
  HRESULT Unused7() override { return Unexpected(7); }
  HRESULT SetFolderID(LONG value) override { return Record("SetFolderID " + std::to_string(value)); }
  HRESULT Unused9() override { return Unexpected(9); }
  HRESULT Unused10() override { return Unexpected(10); }
  HRESULT Unused11() override { return Unexpected(11); }
  HRESULT SetTitle(BSTR value) override { return Record("SetTitle " + Text(value)); }
  HRESULT Unused13() override { return Unexpected(13); }
  HRESULT SetURL(BSTR value) override { return Record("SetURL " + Text(value)); }
  HRESULT Unused15() override { return Unexpected(15); }
  HRESULT Unused16() override { return Unexpected(16); }
  HRESULT Unused17() override { return Unexpected(17); }
  HRESULT SetFlagB(LONG value) override { return Record("SetFlagB " + std::to_string(value)); }
  HRESULT Unused19() override { return Unexpected(19); }
  HRESULT SetProfileName(BSTR value) override { return Record("SetProfileName " + Text(value)); }
  HRESULT SaveWholeDocument(IDispatch* document) override {
    return Record("SaveWholeDocument " + DescribeDocument(document));
  }
  HRESULT SaveHtmlText(BSTR value) override { return Record("SaveHtmlText " + Text(value)); }
  // Only the fact of the call is logged here; the arguments are not read.
  HRESULT SaveSelection(IDispatch*) override { return Record("SaveSelection"); }
  HRESULT SaveMoreItems(IDispatch*, LONG, LONG) override { return Record("SaveMoreItems"); }

 private:
  // Private, so outside code can't delete the object or put it on the stack; its life is governed
  // by the reference count.
  ~RecordingSaver() { Log("Release"); }
  HRESULT Record(const std::string& line) {
    Log(line);
    return S_OK;
  }
  HRESULT Unexpected(int position) { return Record("Unused" + std::to_string(position)); }

  qbx::com::ServerObjectCount counted_{Counts()};
};

}  // namespace

QBX_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  static const qbx::com::ServedClass kClasses[] = {
      qbx::com::Serve<RecordingSaver>(CLSID_ArticleSaver)};
  return qbx::com::GetClassObject(Counts(), kClasses, clsid, riid, object);
}

QBX_EXPORT HRESULT DllCanUnloadNow() { return Counts().CanUnloadNow(); }
