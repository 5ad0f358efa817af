#include "page_fetcher/fetchling_view.h"

#include "page_fetcher/fetch_address.h"
#include "page_fetcher/fetch_end.h"
#include "page_fetcher/fetcher_page.h"
#include "page_fetcher/file_download.h"
#include "platform/html/capture/file_page.h"
#include "platform/html/capture/large_page_layout.h"
#include "platform/html/capture/page_capturer.h"
#include "platform/html/capture/page_load.h"
#include "platform/html/document_snapshot.h"
#include "platform/html/live/live_document.h"
#include "platform/windows/window_station.h"

#include <QCoreApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <utility>

namespace {

FetchOutcome Failure(std::string cause) { return {false, std::move(cause)}; }

}  // namespace

CFetchlingView::CFetchlingView(std::string requestFile, HWND frame, SaveDocument save,
                               FetchEnd& end, QObject* parent)
    : QObject(parent),
      requestFile_(std::move(requestFile)),
      frame_(frame),
      save_(std::move(save)),
      end_(end),
      // Off the record: nothing of the page stays on disk, and a given-up Fetchling still
      // running beside the next one shares no storage with it.
      profile_(std::make_unique<QWebEngineProfile>()),
      page_(std::make_unique<FetcherPage>(profile_.get())) {
  page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  page_->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
  connect(page_.get(), &FetcherPage::beforeNavigate, this,
          [this](const QUrl&, bool isMainFrame) { OnBeforeNavigate(isMainFrame); });
  connect(page_.get(), &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus, int code) {
            if (!saving_)
              Close(Failure("the page's render process ended (exit code " +
                            std::to_string(code) + ") before the page was saved"));
          });
  timeout_.setInterval(kFetchTimeoutMs);
  connect(&timeout_, &QTimer::timeout, this, &CFetchlingView::OnTimeout);
  downloadGrace_.setSingleShot(true);
  downloadGrace_.setInterval(kDownloadGraceMs);
  // No download came: a load stopped after its document arrived (the page stopped itself) leaves
  // that document to save; one stopped before leaves the blank page, and nothing to save.
  connect(&downloadGrace_, &QTimer::timeout, this, [this] {
    if (page_->url().scheme() == "about") Close(Failure(stopCause_));
    else OnDocumentComplete();
  });
}

CFetchlingView::~CFetchlingView() {
  download_.reset();
  page_.reset();  // the page goes before its profile
}

void CFetchlingView::FirstUpdate() {
  ignoreEvents_ = true;
  // The blank page must be done before the address is loaded, so that none of its events can be
  // taken for the address's.
  connect(page_.get(), &QWebEnginePage::loadFinished, this, &CFetchlingView::OnBlankLoaded,
          Qt::SingleShotConnection);
  page_->setUrl(QUrl("about:blank"));
  request_ = ReadAndClearFetchRequest(requestFile_);
  if (request_.DownloadURL.empty()) {
    Close(Failure("the task has no address to fetch"));
    return;
  }
  std::string cause;
  if (auto address = LoadableAddress(request_.DownloadURL, &cause)) {
    address_ = *address;
  } else {
    Close(Failure(cause));
    return;
  }
  timeout_.start();
  end_.ArmWatchdog(kFetchTimeoutMs + kWatchdogGraceMs,
                   Failure("timed out: Fetchling did not end within " +
                           std::to_string((kFetchTimeoutMs + kWatchdogGraceMs) / 1000) +
                           " seconds and was stopped"));
}

void CFetchlingView::OnBlankLoaded() {
  if (closing_) return;
  ignoreEvents_ = false;
  qbx::capture::RecordPageLoads(*page_);
  qbx::capture::LayOutOnlyPagesUpTo(*page_);
  connect(page_.get(), &QWebEnginePage::loadingChanged, this, &CFetchlingView::OnLoadingChanged);
  connect(profile_.get(), &QWebEngineProfile::downloadRequested, this,
          &CFetchlingView::OnDownloadRequested);
  page_->setUrl(address_);
}

void CFetchlingView::OnBeforeNavigate(bool isMainFrame) {
  if (ignoreEvents_) return;
  if (!topLevelSeen_ && isMainFrame) topLevelSeen_ = true;
}

// loadingChanged comes for the top-level document only; frames inside the page have no such
// event. A page the server sent with an error status is a document like any other; the engine's
// own error page is not.
void CFetchlingView::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  if (ignoreEvents_ || closing_) return;
  const qbx::capture::PageLoad load = qbx::capture::PageLoadFrom(info);
  switch (load.result) {
    case qbx::capture::PageLoad::Result::kStarted:
      downloadGrace_.stop();
      break;
    case qbx::capture::PageLoad::Result::kLoaded:
      if (load.engineErrorPage) Close(Failure(qbx::capture::FailureOf(load).toStdString()));
      else OnDocumentComplete();
      break;
    case qbx::capture::PageLoad::Result::kFailed:
      Close(Failure(qbx::capture::FailureOf(load).toStdString()));
      break;
    case qbx::capture::PageLoad::Result::kStopped:
      // Either the start of a download or the end of the fetch; the download request says which.
      if (!download_) {
        stopCause_ = qbx::capture::FailureOf(load).toStdString();
        downloadGrace_.start();
      }
      break;
  }
}

// The save waits for the engine in a local event loop; right after a load the engine still has
// work of its own that it does only in the main loop, and until that is done it answers nothing
// asked from a local loop. So the save starts a moment later, from the main loop.
void CFetchlingView::OnDocumentComplete() {
  if (ignoreEvents_ || !topLevelSeen_ || savePending_ || download_) return;
  savePending_ = true;
  QTimer::singleShot(kSaveDelayMs, this, &CFetchlingView::Save);
}

void CFetchlingView::OnDownloadRequested(QWebEngineDownloadRequest* download) {
  if (qbx::capture::IsCaptureDownload(download)) return;  // the capture's own archive
  if (ignoreEvents_ || closing_ || savePending_ || download_ || download->page() != page_.get()) {
    download->cancel();
    return;
  }
  downloadGrace_.stop();
  download_ = std::make_unique<FileDownload>(download);
  connect(download_.get(), &FileDownload::finished, this, &CFetchlingView::OnFileArrived);
}

void CFetchlingView::OnFileArrived() {
  if (closing_) return;
  if (!download_->ok()) {
    Close(Failure(download_->error().toStdString()));
    return;
  }
  const qbx::capture::PageArchive page = qbx::capture::FilePage(
      download_->url(), download_->mimeType(),
      qbx::capture::FileNameFor(download_->fileName(), QUrl(download_->url())),
      download_->takeBytes());
  DocumentSnapshot snapshot;
  snapshot.url = page.url.toStdString();
  snapshot.title = page.title.toStdString();
  snapshot.charset = "UTF-8";
  snapshot.markup = page.markup.toStdString();
  for (const qbx::capture::ArchivedResource& resource : page.resources)
    snapshot.resources.push_back({resource.url.toStdString(), resource.mimeType.toStdString(),
                                  resource.bytes.toStdString()});
  saving_ = true;
  IHTMLDocument2* document = CreateSnapshotDocument(std::move(snapshot));
  const FetchOutcome outcome =
      save_ ? save_(request_, document) : Failure("nothing saves pages");
  document->Release();
  saving_ = false;
  Close(outcome);
}

// The time limit holds for the save too: a save still running then (a page whose scripts never
// answer keeps the saver waiting on each of its questions) is cut off, the process ends at once
// and nothing of the page is stored after the limit.
void CFetchlingView::OnTimeout() {
  const std::string limit = std::to_string(kFetchTimeoutMs / 1000);
  if (saving_) end_.EndNow(Failure("timed out: the page was not saved within " + limit + " seconds"));
  Close(Failure("timed out: the page did not finish loading within " + limit + " seconds"));
}

void CFetchlingView::RequestClose() {
  // A running save closes the frame when it ends.
  if (!saving_) Close(Failure("Fetchling was ended before the page was saved"));
}

void CFetchlingView::Save() {
  if (!page_ || saving_ || closing_) return;
  saving_ = true;
  FetchOutcome outcome = Failure("the page's document could not be read");
  if (IHTMLDocument2* document = CreateLiveDocument(page_.get())) {
    outcome = save_ ? save_(request_, document) : Failure("nothing saves pages");
    document->Release();
  }
  saving_ = false;
  Close(outcome);
}

void CFetchlingView::Close(const FetchOutcome& outcome) {
  if (closing_) return;
  closing_ = true;
  timeout_.stop();
  downloadGrace_.stop();
  // Before the frame goes: Taskdock takes a frame gone without Finished for a Fetchling that died.
  end_.Write(outcome);
  // Without a frame to receive it (the window station could not publish one), end all the same:
  // Finished must be written whatever happens.
  if (!PostMessage(frame_, WM_CLOSE, 0, 0)) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  }
}
