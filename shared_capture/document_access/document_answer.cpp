#include "shared_capture/document_access/document_answer.h"

#include "shared_capture/document_access/document_access.h"
#include "shared_capture/document_access/snapshot_codec.h"
#include "shared_capture/document_access/snapshot_exchange.h"

namespace {

// An answer not taken within this time belongs to a requester that gave up long ago.
constexpr int kStaleAnswerSeconds = 120;

}  // namespace

UINT DocumentRequestMessage() { return RegisterWindowMessage(kDocumentRequestMessage); }

LRESULT LresultFromDocument(const DocumentSnapshot& snapshot) {
  RemoveStaleSnapshots(kStaleAnswerSeconds);
  return LeaveSnapshot(EncodeSnapshot(snapshot));
}

DocumentWindow::DocumentWindow(std::string text, SnapshotSource source, MessageHandler* other)
    : source_(std::move(source)), other_(other), requestMessage_(DocumentRequestMessage()) {
  handle_ = PublishWindow(this, text, kContentWindowClass);
}

DocumentWindow::~DocumentWindow() {
  if (handle_ != nullptr) UnpublishWindow(handle_);
}

LRESULT DocumentWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (requestMessage_ != 0 && message == requestMessage_) {
    if (!source_) return 0;
    const std::optional<DocumentSnapshot> snapshot = source_();
    return snapshot ? LresultFromDocument(*snapshot) : 0;
  }
  return other_ != nullptr ? other_->HandleMessage(window, message, wParam, lParam) : 0;
}
