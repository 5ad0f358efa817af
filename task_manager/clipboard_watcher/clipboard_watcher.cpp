/*
 * Keeps a window in the clipboard viewer chain and turns clipboard changes into tasks. A draw
 * notice is passed to the next viewer and then queues a zero timer; when that fires, the settings
 * and the clipboard are read, and DecideCollection picks which task is made. next_ links the chain
 * calls: Join sets it, OnChangeChain mends it and Leave hands it back. The handlers are added
 * before Join, so that the chain's messages find them from the start.
 */
#include "task_manager/clipboard_watcher/clipboard_watcher.h"

#include "platform/input/clipboard_chain.h"
#include "platform/ui/system_window.h"
#include "platform/windows/window_station.h"
#include "shared_capture/html_clipboard/clipboard_html_format.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/clipboard_watcher/read_clipboard.h"
#include "task_manager/clipboard_watcher/view_clipboard_settings.h"

#include <QTimer>

ClipboardWatcher::ClipboardWatcher(std::string settingsFile, TaskHandOver handOver)
    : settingsFile_(std::move(settingsFile)),
      handOver_(std::move(handOver)),
      htmlFormat_(RegisterHtmlClipboardFormat()) {}

ClipboardWatcher::~ClipboardWatcher() { Leave(); }

// Both handlers capture this, so the window must not deliver either message once the watcher is
// destroyed.
void ClipboardWatcher::AddMessageHandlers(SystemWindow& window) {
  window.OnMessage(WM_DRAWCLIPBOARD, [this](WPARAM, LPARAM) {
    OnDrawClipboard();
    return 0;
  });
  window.OnMessage(WM_CHANGECBCHAIN, [this](WPARAM leaving, LPARAM after) {
    OnChangeChain(reinterpret_cast<HWND>(leaving), reinterpret_cast<HWND>(after));
    return 0;
  });
}

void ClipboardWatcher::Join(HWND window) {
  if (!window || window_) return;
  const ViewClipboardSettings before = ReadViewClipboardSettings(settingsFile_);
  WriteBool(settingsFile_, kViewClipboardSection, kCollectTextKey, 0);
  WriteBool(settingsFile_, kViewClipboardSection, kCollectLinksKey, 0);
  window_ = window;
  joining_ = true;
  // next_ is assigned only when the call returns, so a notice delivered inside it finds no next
  // viewer and is not forwarded.
  next_ = SetClipboardViewer(window);
  joining_ = false;
  WriteBool(settingsFile_, kViewClipboardSection, kCollectTextKey, before.collectText);
  WriteBool(settingsFile_, kViewClipboardSection, kCollectLinksKey, before.collectLinks);
}

void ClipboardWatcher::Leave() {
  // Makes a second call do nothing, as when the destructor follows an explicit Leave.
  if (!window_) return;
  ChangeClipboardChain(window_, next_);
  window_ = nullptr;
  next_ = nullptr;
}

void ClipboardWatcher::OnChangeChain(HWND leaving, HWND after) {
  // In a chain of this window, B and C: when B leaves, next_ becomes C and the message stops here;
  // when C leaves, it goes on to B, whose link has to change.
  if (leaving == next_) {
    next_ = after;
  } else if (next_) {
    SendMessage(next_, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(leaving),
                reinterpret_cast<LPARAM>(after));
  }
}

void ClipboardWatcher::OnDrawClipboard() {
  // Comes before the early returns, so the viewers behind still hear of changes that are skipped
  // here.
  if (next_) SendMessage(next_, WM_DRAWCLIPBOARD, 0, 0);
  // The join's own notice: what is on the clipboard at start is never collected (the flags are
  // written as 0 around the join, and a settings file that cannot be written changes nothing).
  if (joining_) return;
  if (readPending_) return;
  readPending_ = true;
  QTimer::singleShot(0, &context_, [this] {
    // Cleared before the read, so a change arriving during it can queue another.
    readPending_ = false;
    CollectClipboard();
  });
}

void ClipboardWatcher::CollectClipboard() {
  const ViewClipboardSettings settings = ReadViewClipboardSettings(settingsFile_);
  // lastText_ stays as it was, so content present while both flags are off does not count as
  // examined.
  if (!settings.collectLinks && !settings.collectText) return;
  const std::optional<ClipboardContent> content = ReadClipboardContent(window_, htmlFormat_);
  if (!content || content->text == lastText_) return;
  switch (DecideCollection(*content, settings)) {
    case Collected::kLink:
      AddLinkTask(content->text.c_str(), handOver_);
      break;
    case Collected::kText:
      AddTextTask(content->text.c_str(), handOver_);
      break;
    case Collected::kHtml:
      AddHtmlFormatTask(content->text.c_str(), handOver_);
      break;
    case Collected::kNothing:
      break;
  }
  // Examined, whatever came of it: the same content is not taken again.
  lastText_ = content->text;
}

std::unique_ptr<ClipboardWatcher> AttachClipboardWatcher(SystemWindow& window,
                                                         std::string settingsFile,
                                                         TaskHandOver handOver) {
  auto watcher = std::make_unique<ClipboardWatcher>(std::move(settingsFile), std::move(handOver));
  watcher->AddMessageHandlers(window);
  watcher->Join(window.Handle());
  return watcher;
}
