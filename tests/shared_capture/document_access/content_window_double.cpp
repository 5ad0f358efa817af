// Stands in for the browser host in the document tests: publishes a content window and answers
// document requests the way the given mode says, until WM_CLOSE or one minute has passed.
// Usage: content_window_double <answer|hang|deaf|promise|moved> <window text>
//   answer:  a snapshot with a frame, a selection and a resource
//   hang:    the same, but only after eight seconds
//   deaf:    a content window whose handler answers every message with 0
//   promise: the snapshot without its resource, which comes with the page's whole content when
//            asked for, two seconds later (longer than a document request waits)
//   moved:   like promise, but the page has gone to another address when its content is asked
#include "shared_capture/document_access/document_answer.h"
#include "shared_capture/document_access/document_access.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

DocumentSnapshot Sample() {
  DocumentSnapshot snapshot;
  snapshot.url = "http://127.0.0.1:8000/dir/page.html";
  snapshot.title = "Sample \xE4\xB8\xAD";
  snapshot.charset = "utf-8";
  snapshot.markup = "<html><head><title>Sample</title></head><body><p id=a>Hello</p></body></html>";
  snapshot.selectionHtml = "<p id=a>Hello</p>";
  snapshot.selectionText = "Hello";
  DocumentSnapshot frame;
  frame.url = "http://127.0.0.1:8000/dir/frame.html";
  frame.markup = "<html><body>frame</body></html>";
  snapshot.frames.push_back(frame);
  snapshot.resources.push_back({"http://127.0.0.1:8000/dir/a.png", "image/png", "\x89PNG"});
  return snapshot;
}

class CloseOnRequest final : public MessageHandler {
 public:
  LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (message == WM_CLOSE) QCoreApplication::quit();
    return 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 2;
  const bool hang = std::strcmp(argv[1], "hang") == 0;
  CloseOnRequest closer;
  std::unique_ptr<DocumentWindow> window;
  HWND deaf = nullptr;
  const bool promise = std::strcmp(argv[1], "promise") == 0;
  const bool moved = std::strcmp(argv[1], "moved") == 0;
  if (std::strcmp(argv[1], "deaf") == 0) {
    deaf = PublishWindow(&closer, argv[2], kContentWindowClass);
  } else if (promise || moved) {
    window = std::make_unique<DocumentWindow>(
        argv[2],
        [] {
          DocumentSnapshot quick = Sample();
          quick.resources.clear();
          return std::optional(quick);
        },
        &closer,
        [moved] {
          QThread::msleep(2000);
          DocumentSnapshot whole = Sample();
          whole.markup = "<html><body><p>Captured</p><img src=a.png></body></html>";
          if (moved) whole.url = "http://127.0.0.1:8000/elsewhere.html";
          return std::optional(whole);
        });
  } else {
    window = std::make_unique<DocumentWindow>(
        argv[2],
        [hang]() -> std::optional<DocumentSnapshot> {
          if (hang) QThread::msleep(8000);
          return Sample();
        },
        &closer);
  }
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  const int code = app.exec();
  if (deaf != nullptr) UnpublishWindow(deaf);
  return code;
}
