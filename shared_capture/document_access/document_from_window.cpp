/*
 * Gets a page's document from a window in two stages. The request message returns a cookie, and
 * the snapshot taken under it becomes a document object. If the snapshot names a content window,
 * the document also gets a callback that posts the content message with the same cookie and polls
 * the exchange folder until the file appears, the window goes or the time runs out.
 */
#include "shared_capture/document_access/document_access.h"

#include "shared_capture/document_access/snapshot_codec.h"
#include "shared_capture/document_access/snapshot_exchange.h"

#include "shared_capture/document_access/document_answer.h"

#include "platform/com/com_ptr.h"
#include "platform/html/document_snapshot.h"
#include "platform/windows/window_station.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>

namespace {

// Asks `window` for the content promised with `answer` and waits for it. A window of this
// process answers from this thread's event loop, so the wait lets it run; another process's
// window is waited for without handling this program's own messages meanwhile.
bool FetchPromisedContent(HWND window, LRESULT answer, std::string& markup,
                          std::vector<PageResource>& resources) {
  if (!PostMessage(window, DocumentContentMessage(), 0, answer)) return false;
  // A blocking sleep here would keep this process's own window from ever handling the posted
  // message.
  const bool ownWindow = GetWindowThreadProcessId(window, nullptr) == static_cast<DWORD>(::getpid());
  QElapsedTimer waited;
  waited.start();
  int turns = 0;
  while (waited.elapsed() < kDocumentContentTimeoutMs) {
    if (std::optional<QByteArray> bytes = TakeContent(answer)) {
      std::optional<DocumentSnapshot> content = DecodeSnapshot(*bytes);
      // An empty file fails to decode, which ends the wait at once instead of after the full
      // timeout. Taking the file also removed it, so polling on would find nothing.
      if (!content) return false;  // the window said none comes
      markup = std::move(content->markup);
      resources = std::move(content->resources);
      return true;
    }
    // Checked only now and then: with the 20 ms sleep, 25 turns are about half a second.
    if (++turns % 25 == 0 && !IsWindow(window)) return false;
    if (ownWindow && QCoreApplication::instance()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } else {
      QThread::msleep(20);
    }
  }
  return false;
}

}  // namespace

BOOL DocumentFromWindow(HWND window, IHTMLDocument2** document) {
  if (document == nullptr) return FALSE;
  *document = nullptr;
  if (window == nullptr) return FALSE;
  const UINT request = RegisterWindowMessage(kDocumentRequestMessage);
  if (request == 0) return FALSE;
  LRESULT answer = 0;
  // An answer of 0 still counts as sent; TakeSnapshot then refuses the cookie and the call ends in
  // FALSE.
  if (!SendMessageTimeout(window, request, 0, 0, SMTO_ABORTIFHUNG, kDocumentRequestTimeoutMs,
                          &answer)) {
    return FALSE;
  }
  return ObjectFromLresult(answer, IID_IHTMLDocument2, 0, reinterpret_cast<void**>(document)) ==
                 S_OK
             ? TRUE
             : FALSE;
}

HRESULT ObjectFromLresult(LRESULT result, REFIID riid, WPARAM /*wParam*/, void** object) {
  if (object == nullptr) return E_INVALIDARG;
  *object = nullptr;
  if (!(riid == IID_IHTMLDocument2 || riid == IID_IDispatch || riid == IID_IUnknown)) {
    return E_NOINTERFACE;
  }
  const std::optional<QByteArray> bytes = TakeSnapshot(result);
  if (!bytes) return E_FAIL;
  HWND contentWindow = nullptr;
  std::optional<DocumentSnapshot> snapshot = DecodeSnapshot(*bytes, &contentWindow);
  if (!snapshot) return E_FAIL;
  if (contentWindow) {
    // Handle and cookie are captured by value because the callback runs after this function has
    // returned.
    snapshot->laterContent = [contentWindow, result](std::string& markup,
                                                     std::vector<PageResource>& resources) {
      return FetchPromisedContent(contentWindow, result, markup, resources);
    };
  }
  // The ComPtr drops its own reference on return, leaving the caller with the one that
  // QueryInterface added.
  const auto created = ComPtr<IHTMLDocument2>::Adopt(CreateSnapshotDocument(std::move(*snapshot)));
  if (!created) return E_FAIL;
  return created->QueryInterface(riid, object);
}
