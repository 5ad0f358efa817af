/*
 * Answers document requests by leaving an encoded snapshot in the exchange folder and returning
 * its cookie. A DocumentWindow with a content source also puts its handle into the snapshot and
 * remembers the cookie with the page's address. The later content message carries that cookie
 * back; the source then captures the page and the result is left under the same cookie.
 */
#include "shared_capture/document_access/document_answer.h"

#include "shared_capture/document_access/document_access.h"
#include "shared_capture/document_access/snapshot_codec.h"
#include "shared_capture/document_access/snapshot_exchange.h"

#include <ctime>
#include <iterator>

namespace {

// An answer not taken within this time belongs to a requester that gave up long ago.
constexpr int kStaleAnswerSeconds = 120;

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

LRESULT LeaveAnswer(const DocumentSnapshot& snapshot, HWND contentWindow) {
  RemoveStaleSnapshots(kStaleAnswerSeconds);
  return LeaveSnapshot(EncodeSnapshot(snapshot, contentWindow));
}

}  // namespace

UINT DocumentRequestMessage() { return RegisterWindowMessage(kDocumentRequestMessage); }
UINT DocumentContentMessage() { return RegisterWindowMessage(kDocumentContentMessage); }

LRESULT LresultFromDocument(const DocumentSnapshot& snapshot) {
  return LeaveAnswer(snapshot, nullptr);
}

DocumentWindow::DocumentWindow(std::string text, SnapshotSource source, MessageHandler* other,
                               SnapshotSource contentSource)
    : source_(std::move(source)),
      other_(other),
      contentSource_(std::move(contentSource)),
      requestMessage_(DocumentRequestMessage()),
      contentMessage_(DocumentContentMessage()) {
  // Published after the sources and message numbers are set, because HandleMessage reads them.
  handle_ = PublishWindow(this, text, kContentWindowClass);
}

DocumentWindow::~DocumentWindow() {
  if (handle_ != nullptr) UnpublishWindow(handle_);
}

LRESULT DocumentWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (requestMessage_ != 0 && message == requestMessage_) {
    if (!source_) return 0;
    const std::optional<DocumentSnapshot> snapshot = source_();
    if (!snapshot) return 0;
    // The handle is the promise itself: a taker that decodes a null window never asks for content.
    const LRESULT answer = LeaveAnswer(*snapshot, contentSource_ ? handle_ : nullptr);
    if (answer != 0 && contentSource_) {
      for (auto it = promised_.begin(); it != promised_.end();) {
        // Promises nobody claimed would pile up; one made 121 seconds ago goes, one of 120 stays.
        it = Now() - it->second.second > kStaleAnswerSeconds ? promised_.erase(it) : std::next(it);
      }
      promised_[answer] = {snapshot->url, Now()};
    }
    return answer;
  }
  if (contentMessage_ != 0 && message == contentMessage_) {
    LeaveContentFor(lParam);
    return 0;
  }
  return other_ != nullptr ? other_->HandleMessage(window, message, wParam, lParam) : 0;
}

void DocumentWindow::LeaveContentFor(LRESULT answer) {
  const auto promise = promised_.find(answer);
  if (promise == promised_.end()) return;
  // Copied, since erasing the entry destroys the string. Erasing before the capture makes each
  // promise good for one request; a repeated message finds nothing.
  const std::string address = promise->second.first;
  promised_.erase(promise);
  std::optional<DocumentSnapshot> content = contentSource_();
  // An empty file tells the taker at once that no content comes.
  if (!content || content->url != address) {
    LeaveContent(answer, QByteArray());
    return;
  }
  // The taker uses only markup and resources, so the other fields stay empty.
  DocumentSnapshot whole;
  whole.markup = std::move(content->markup);
  whole.resources = std::move(content->resources);
  LeaveContent(answer, EncodeSnapshot(whole));
}
