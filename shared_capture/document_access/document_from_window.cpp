#include "shared_capture/document_access/document_access.h"

#include "shared_capture/document_access/snapshot_codec.h"
#include "shared_capture/document_access/snapshot_exchange.h"

#include "platform/com/com_ptr.h"
#include "platform/html/document_snapshot.h"
#include "platform/windows/window_station.h"

BOOL DocumentFromWindow(HWND window, IHTMLDocument2** document) {
  if (document == nullptr) return FALSE;
  *document = nullptr;
  if (window == nullptr) return FALSE;
  const UINT request = RegisterWindowMessage(kDocumentRequestMessage);
  if (request == 0) return FALSE;
  LRESULT answer = 0;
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
  std::optional<DocumentSnapshot> snapshot = DecodeSnapshot(*bytes);
  if (!snapshot) return E_FAIL;
  const auto created = ComPtr<IHTMLDocument2>::Adopt(CreateSnapshotDocument(std::move(*snapshot)));
  if (!created) return E_FAIL;
  return created->QueryInterface(riid, object);
}
