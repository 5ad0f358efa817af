// The answering side of a document request: what a process that shows a page in a content
// window (class "Internet Explorer_Server") does when another process asks for its document.
#pragma once

#include "platform/html/document_snapshot.h"
#include "platform/windows/window_station.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The number of the registered document request message in this user's window station.
UINT DocumentRequestMessage();
// The number of the registered message with which the taker of an answer asks for the page's
// whole content (lParam = the answer) when the answer promised it (document_access.h).
UINT DocumentContentMessage();

// Leaves the snapshot where ObjectFromLresult finds it and returns its answer (a cookie); 0 when
// it cannot be left. Answers left over by requests that gave up are cleared away here too.
LRESULT LresultFromDocument(const DocumentSnapshot& snapshot);

// A published content window that answers document requests with a snapshot of its page.
// Every other message goes to `other` when given, else is answered with 0.
//
// A page's whole content (the markup as it is stored, with the images, style sheets and frames
// it loaded) can take far longer to capture than a request waits. With a `contentSource` the
// answer is the quick snapshot of `source` and promises the content: when the taker asks for it
// (DocumentContentMessage), `contentSource` captures it and leaves it under the answer's cookie.
// A page that has moved to another address meanwhile gives nothing, so the taker never gets one
// page's resources with another's object model.
class DocumentWindow final : public MessageHandler {
 public:
  using SnapshotSource = std::function<std::optional<DocumentSnapshot>()>;

  DocumentWindow(std::string text, SnapshotSource source, MessageHandler* other = nullptr,
                 SnapshotSource contentSource = nullptr);
  ~DocumentWindow() override;
  DocumentWindow(const DocumentWindow&) = delete;
  DocumentWindow& operator=(const DocumentWindow&) = delete;

  HWND Handle() const { return handle_; }
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LeaveContentFor(LRESULT answer);

  SnapshotSource source_;
  MessageHandler* other_;
  SnapshotSource contentSource_;
  UINT requestMessage_;
  UINT contentMessage_;
  std::map<LRESULT, std::pair<std::string, std::int64_t>> promised_;  // answer: address, time
  HWND handle_ = nullptr;
};
