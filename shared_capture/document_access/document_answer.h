// The answering side of a document request: what a process that shows a page in a content
// window (class "Internet Explorer_Server") does when another process asks for its document.
#pragma once

#include "platform/html/document_snapshot.h"
#include "platform/windows/window_station.h"

#include <functional>
#include <optional>
#include <string>

// The number of the registered document request message in this user's window station.
UINT DocumentRequestMessage();

// Leaves the snapshot where ObjectFromLresult finds it and returns its answer (a cookie); 0 when
// it cannot be left. Answers left over by requests that gave up are cleared away here too.
LRESULT LresultFromDocument(const DocumentSnapshot& snapshot);

// A published content window that answers document requests with a snapshot of its page.
// Every other message goes to `other` when given, else is answered with 0.
class DocumentWindow final : public MessageHandler {
 public:
  using SnapshotSource = std::function<std::optional<DocumentSnapshot>()>;

  DocumentWindow(std::string text, SnapshotSource source, MessageHandler* other = nullptr);
  ~DocumentWindow() override;
  DocumentWindow(const DocumentWindow&) = delete;
  DocumentWindow& operator=(const DocumentWindow&) = delete;

  HWND Handle() const { return handle_; }
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  SnapshotSource source_;
  MessageHandler* other_;
  UINT requestMessage_;
  HWND handle_ = nullptr;
};
