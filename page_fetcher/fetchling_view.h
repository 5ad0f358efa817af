// CFetchlingView: the hidden browser page and the whole state of one fetch. Reads and clears the
// request, loads "about:blank" and then the address, saves the top-level document when it is
// complete, and closes the frame after the save, on the time-out, or when the page's render
// process is gone. A load that fails (an address it does not load, a refused connection, an
// unknown host, a redirect loop) closes at once without saving; a file the engine downloads
// instead of showing is saved as that file.
#pragma once

#include "page_fetcher/fetch_outcome.h"
#include "shared_capture/fetch_request/fetch_request.h"
#include "platform/win_types.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

class FetcherPage;
class FileDownload;
class IDispatch;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEnginePage;

inline constexpr int kFetchTimeoutMs = 120000;  // timer 257
inline constexpr int kSaveDelayMs = 50;
// A navigation that the engine turns into a download first ends as stopped; the download request
// follows within moments.
inline constexpr int kDownloadGraceMs = 3000;

class CFetchlingView final : public QObject {
  Q_OBJECT

 public:
  // Hands a document to the article saver; returns when the save has taken it over, true when
  // the page was stored (else `cause` says why not).
  using SaveDocument =
      std::function<bool(const FetchRequest&, IDispatch* document, std::string* cause)>;

  CFetchlingView(std::string requestFile, HWND frame, SaveDocument save,
                 QObject* parent = nullptr);
  ~CFetchlingView() override;

  // The view's first update (start-up steps 2 to 4).
  void FirstUpdate();
  // Someone outside the page wants Fetchling to end (a signal): close now, or right after a save
  // that is running.
  void RequestClose();

  // How the fetch went; final once the frame has been told to close.
  const FetchOutcome& Outcome() const { return outcome_; }

 private:
  void OnBlankLoaded();
  void OnBeforeNavigate(bool isMainFrame);
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void OnDocumentComplete();
  void OnDownloadRequested(QWebEngineDownloadRequest* download);
  void OnFileArrived();
  void OnTimeout();
  void Save();
  void SaveDocumentObject(IDispatch* document);
  void Fail(const std::string& cause);
  void PostClose();

  std::string requestFile_;
  HWND frame_;
  SaveDocument save_;
  FetchRequest request_;
  QUrl address_;
  FetchOutcome outcome_;
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<FetcherPage> page_;
  std::unique_ptr<FileDownload> download_;
  QTimer timeout_;
  QTimer downloadGrace_;
  std::string stopCause_;
  bool ignoreEvents_ = true;
  bool topLevelSeen_ = false;
  bool savePending_ = false;
  bool saving_ = false;
  bool closing_ = false;
};
