// The ArticleSaver object: keeps what the setters give and stores one article per save call.
#pragma once

#include "shared_capture/article_saver/article_saver.h"
#include "outside/quillbox_app/more_items.h"
#include "outside/quillbox_api/book_file.h"
#include "platform/com/inproc_server.h"
#include "platform/com/ref_count.h"

#include <cstdint>
#include <string>

namespace qbx::saver {

// The counts of the saver's library: its live objects and server locks.
qbx::com::ServerCounts& SaverServerCounts();

// One object serves both interfaces. The values below belong to the object, not to a single call,
// so a second save reuses the same book, folder, title and address unless a setter changes them.
class ArticleSaver final : public IArticleSaver, public IArticleSaverError {
  QBX_COM_REFCOUNT

 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;

  // Answers zero, as no type information is offered; the other three IDispatch methods are
  // therefore plain E_NOTIMPL answers, and callers must use the interface's methods directly.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // The numbers follow the place in the interface: SetBookFile stands second, between Unused1 and
  // Unused3, and SetTitle twelfth. Unused places must still be overridden, or the class would stay
  // abstract.
  HRESULT Unused1() override { return E_NOTIMPL; }
  HRESULT SetBookFile(BSTR bookPath) override;
  HRESULT Unused3() override { return E_NOTIMPL; }
  HRESULT SetFlagA(LONG value) override;
  HRESULT Unused5() override { return E_NOTIMPL; }
  HRESULT Unused6() override { return E_NOTIMPL; }
  HRESULT Unused7() override { return E_NOTIMPL; }
  HRESULT SetFolderID(LONG folderId) override;
  HRESULT Unused9() override { return E_NOTIMPL; }
  HRESULT Unused10() override { return E_NOTIMPL; }
  HRESULT Unused11() override { return E_NOTIMPL; }
  HRESULT SetTitle(BSTR title) override;
  HRESULT Unused13() override { return E_NOTIMPL; }
  HRESULT SetURL(BSTR url) override;
  HRESULT Unused15() override { return E_NOTIMPL; }
  HRESULT Unused16() override { return E_NOTIMPL; }
  HRESULT Unused17() override { return E_NOTIMPL; }
  HRESULT SetFlagB(LONG value) override;
  HRESULT Unused19() override { return E_NOTIMPL; }
  HRESULT SetProfileName(BSTR profile) override;
  HRESULT SaveWholeDocument(IDispatch* document) override;
  HRESULT SaveHtmlText(BSTR html) override;
  HRESULT SaveSelection(IDispatch* document) override;
  HRESULT SaveMoreItems(IDispatch* document, LONG first, LONG second) override;

  HRESULT GetErrorText(BSTR* text) override;

 private:
  // Private, so outside code can neither delete the object nor put it on the stack; its life ends
  // through the reference count.
  ~ArticleSaver() = default;
  // Takes the article by value because it overwrites the title and address before storing.
  HRESULT Store(book::ArticleContent article);
  // Every save call starts with no error and ends with the cause of its failure, if any.
  HRESULT Failed(std::string cause, HRESULT result = E_FAIL);

  // Lives exactly as long as the object, which ties the library's count of live objects to it.
  qbx::com::ServerObjectCount counted_{SaverServerCounts()};
  std::string book_;
  // Counts only together with a book set by the caller; with no book given, the default target
  // brings its own folder. 0 is the top of the book.
  std::int32_t folderId_ = 0;
  std::string title_;
  std::string url_;
  std::string profile_;
  LONG flagA_ = 0;
  LONG flagB_ = 0;
  // UTF-8 text of the last save call's failure, empty when there was none.
  std::string error_;
};

}  // namespace qbx::saver
