// CFetchlingView: the hidden browser page and the whole state of one fetch. Reads and clears the
// request, loads "about:blank" and then the address, saves the top-level document when it is
// complete, and closes the frame after the save, on the time-out, or when the page's render
// process is gone. A load that fails (an address it does not load, a refused connection, an
// unknown host, a redirect loop) closes at once without saving; a file the engine downloads
// instead of showing is saved as that file.
#pragma once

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
// The watchdog's limit past the time-out, for a UI thread that no timer can reach.
inline constexpr int kWatchdogGraceMs = 10000;
inline constexpr int kSaveDelayMs = 50;
// A navigation that the engine turns into a download first ends as stopped; the download request
// follows within moments.
inline constexpr int kDownloadGraceMs = 3000;

class FetchEnd;

class CFetchlingView final : public QObject {
  Q_OBJECT

 public:
  // Hands a document to the article saver; returns when the save has taken it over, with what
  // became of the page.
  using SaveDocument = std::function<FetchOutcome(const FetchRequest&, IDispatch* document)>;

  // `end` writes the outcome and Finished; it outlives the view.
  CFetchlingView(std::string requestFile, HWND frame, SaveDocument save, FetchEnd& end,
                 QObject* parent = nullptr);
  ~CFetchlingView() override;

  // The view's first update (start-up steps 2 to 4).
  void FirstUpdate();
  // Someone outside the page wants Fetchling to end (a signal): close now, or right after a save
  // that is running.
  void RequestClose();
  // The time-out (timer 257); public so that a test can make it fire.
  void OnTimeout();

 private:
  void OnBlankLoaded();
  void OnBeforeNavigate(bool isMainFrame);
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void OnDocumentComplete();
  void OnDownloadRequested(QWebEngineDownloadRequest* download);
  void OnFileArrived();
  void Save();
  // Writes the outcome and Finished, then closes the frame.
  void Close(const FetchOutcome& outcome);

  std::string requestFile_;
  HWND frame_;
  SaveDocument save_;
  FetchEnd& end_;
  FetchRequest request_;
  QUrl address_;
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
