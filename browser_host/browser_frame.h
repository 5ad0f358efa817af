// The browser window: navigation buttons and the address bar, the toolbar bands under them, the
// page, an explorer bar beside it chosen from the View menu, and a desk bar window. The frame,
// the address bar and the page area are published in the window station; the page area has the
// content window class and answers document requests with a snapshot of its page.
#pragma once

#include "browser_host/band_bar.h"
#include "platform/ui/system_window.h"
#include "shared_capture/document_access/document_answer.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QWebEngineView>

#include <memory>
#include <string>
#include <vector>

class ImageStore;
class QWebEngineProfile;
class WebBrowser;

inline constexpr char kBrowserFrameClass[] = "IEFrame";
inline constexpr char kBrowserTitleSuffix[] = " - Quillbox Browser";

class BrowserFrame final : public QMainWindow {
 public:
  explicit BrowserFrame(QWebEngineProfile* profile);
  ~BrowserFrame() override;

  void Navigate(const QString& address);
  // Loads the registered toolbars; one line per band that could not be shown (also printed once
  // on standard error and in the status bar).
  std::vector<std::string> LoadToolbars();
  void ShowExplorerBar(const OfferedBand& band);
  void ShowDeskBar();

  QWebEngineView* View() const { return view_; }
  BandBar* Toolbars() const { return toolbars_; }
  BandBar* ExplorerBar() const { return explorerBar_; }
  BandBar* DeskBar() const { return deskBar_; }
  QLineEdit* AddressBar() const { return address_; }
  HWND Handle() const { return frameWindow_ ? frameWindow_->Handle() : nullptr; }
  HWND ContentWindow() const { return content_ ? content_->Handle() : nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildNavigation();
  void BuildMenus();
  void ConnectPage();
  void ReportBandFailure(const OfferedBand& band, const std::string& why,
                         std::vector<std::string>& failures);
  void CloseBands();

  QWebEngineView* view_;
  QLineEdit* address_ = nullptr;
  WebBrowser* browser_ = nullptr;  // one reference
  BandBar* toolbars_ = nullptr;
  BandBar* explorerBar_ = nullptr;
  QWidget* explorerDock_ = nullptr;
  QPointer<QWidget> deskBarWindow_;
  BandBar* deskBar_ = nullptr;
  std::unique_ptr<SystemWindow> addressWindow_;
  std::unique_ptr<DocumentWindow> content_;
  std::unique_ptr<ImageStore> images_;  // the page's stored image copies (cache lookups)
  bool quitFired_ = false;
  std::unique_ptr<SystemWindow> frameWindow_;
};
