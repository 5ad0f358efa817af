// CFetchlingView: the hidden browser page and the whole state of one fetch. Reads and clears the
// request, loads "about:blank" and then the address, saves the top-level document when it is
// complete, and closes the frame after the save, on the time-out, or when the page's render
// process is gone.
#pragma once

#include "shared_capture/fetch_request/fetch_request.h"
#include "platform/win_types.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class FetcherPage;
class QWebEngineProfile;
class QWebEnginePage;

inline constexpr int kFetchTimeoutMs = 120000;  // timer 257
inline constexpr int kSaveDelayMs = 50;

class CFetchlingView final : public QObject {
  Q_OBJECT

 public:
  // Hands the page's document to the article saver; returns when the save has taken it over.
  using SaveDocument = std::function<void(const FetchRequest&, QWebEnginePage&)>;

  CFetchlingView(std::string requestFile, HWND frame, SaveDocument save,
                 QObject* parent = nullptr);
  ~CFetchlingView() override;

  // The view's first update (start-up steps 2 to 4).
  void FirstUpdate();
  // Someone outside the page wants Fetchling to end (a signal): close now, or right after a save
  // that is running.
  void RequestClose();

 private:
  void OnBlankLoaded();
  void OnBeforeNavigate(bool isMainFrame);
  void OnDocumentComplete();
  void OnTimeout();
  void Save();
  void PostClose();

  std::string requestFile_;
  HWND frame_;
  SaveDocument save_;
  FetchRequest request_;
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<FetcherPage> page_;
  QTimer timeout_;
  bool ignoreEvents_ = true;
  bool topLevelSeen_ = false;
  bool savePending_ = false;
  bool saving_ = false;
  bool closing_ = false;
};
