/*
 * Builds the browser window around one web view and links the view's signals to the browser object
 * that the bands are given. The constructor's order matters: the page comes first, then the frame
 * window, then the browser object, then the bars that share it. An address goes from the address
 * bar to the view, and the view's signals bring back the button states, the title and the events
 * to fire. Bands that cannot be shown are reported as lines of text while the others still load.
 * On closing, the quit events go out before the bands are closed, and the browser object is
 * released after that.
 */
#include "browser_host/browser_frame.h"

#include "browser_host/host_page.h"
#include "browser_host/image_store.h"
#include "browser_host/web_browser.h"
#include "platform/html/live/live_document.h"
#include "platform/ui/window_widget.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QKeySequence>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>

#include <cstdio>

BrowserFrame::BrowserFrame(QWebEngineProfile* profile) : view_(new QWebEngineView(this)) {
  // The page is set before anything else asks for it: the image store and ConnectPage both take
  // view_->page() and would otherwise be tied to another page.
  view_->setPage(new HostPage(profile, view_));
  images_ = std::make_unique<ImageStore>(view_->page());
  frameWindow_ = std::make_unique<SystemWindow>(*this, "Quillbox Browser", kBrowserFrameClass,
                                                SystemWindow::kMainWindow);
  // Handle() is null until frameWindow_ exists, so the browser object is made after it.
  browser_ = WebBrowser::Create(view_, Handle());
  BuildNavigation();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolbars_ = new BandBar(QBoxLayout::LeftToRight, DBIF_VIEWMODE_NORMAL, "ReBarWindow32",
                          browser_, central);
  layout->addWidget(toolbars_);
  layout->addWidget(view_, 1);
  setCentralWidget(central);

  auto* dock = new QDockWidget("Explorer bar", this);
  dock->setObjectName("explorer_bar");
  explorerBar_ = new BandBar(QBoxLayout::TopToBottom, DBIF_VIEWMODE_VERTICAL, "ReBarWindow32",
                             browser_, dock);
  dock->setWidget(explorerBar_);
  addDockWidget(Qt::LeftDockWidgetArea, dock);
  // The dock stays hidden until ShowExplorerBar has a band to put in it.
  dock->hide();
  explorerDock_ = dock;

  // The page area: found by its class by the task manager's gestures and hot keys, and asked for
  // its document. The answer carries the page's markup without its loaded resources: capturing
  // those takes longer than a document request waits (kDocumentRequestTimeoutMs). The captured
  // page with its resources follows when the asker's saver asks for it. A page that shows a
  // dialog cannot run the snapshot's scripts until it is answered: no document, no content.
  const auto pageWithoutDialog = [this]() -> QWebEnginePage* {
    if (!view_) return nullptr;
    if (auto* page = dynamic_cast<HostPage*>(view_->page()); page && page->ShowsDialog()) {
      return nullptr;
    }
    return view_->page();
  };
  // The page's snapshot, with its resources or without.
  const auto snapshotOf = [pageWithoutDialog](bool withResources) {
    // The helper is copied into the returned function, which is called long after this
    // constructor's locals are gone.
    return [pageWithoutDialog, withResources]() -> std::optional<DocumentSnapshot> {
      QWebEnginePage* page = pageWithoutDialog();
      if (!page) return std::nullopt;
      return SnapshotFromLivePage(page, withResources);
    };
  };
  content_ = std::make_unique<DocumentWindow>("", snapshotOf(false), nullptr, snapshotOf(true));
  SetWindowWidget(content_->Handle(), view_);

  BuildMenus();
  ConnectPage();
  // The first call creates the status bar, so it has its place in the layout before any message
  // arrives.
  statusBar();
  resize(1100, 760);
}

// The bars are Qt children and are deleted only after this body, when the members are gone, so
// their bands are closed here by hand. The bars also hold their own references to the browser
// object until then. Release gives back only the frame's reference and need not be the last, which
// is why Detach comes first.
BrowserFrame::~BrowserFrame() {
  CloseBands();
  browser_->Detach();
  browser_->Release();
}

void BrowserFrame::BuildNavigation() {
  auto* bar = addToolBar("Navigation");
  bar->setObjectName("navigation");
  bar->setMovable(false);
  QAction* back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), "Back");
  QAction* forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), "Forward");
  QAction* reload = bar->addAction(style()->standardIcon(QStyle::SP_BrowserReload), "Reload");
  QAction* stop = bar->addAction(style()->standardIcon(QStyle::SP_BrowserStop), "Stop");
  back->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence::Back});
  forward->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence::Forward});
  reload->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
  stop->setShortcut(QKeySequence(Qt::Key_Escape));
  // With the window context the keys work whichever widget of the window has the focus.
  for (QAction* action : {back, forward, reload, stop}) {
    action->setShortcutContext(Qt::WindowShortcut);
  }
  connect(back, &QAction::triggered, view_, &QWebEngineView::back);
  connect(forward, &QAction::triggered, view_, &QWebEngineView::forward);
  connect(reload, &QAction::triggered, view_, &QWebEngineView::reload);
  connect(stop, &QAction::triggered, view_, &QWebEngineView::stop);

  address_ = new QLineEdit(bar);
  address_->setObjectName("address_bar");
  address_->setClearButtonEnabled(true);
  bar->addWidget(address_);
  addressWindow_ = std::make_unique<SystemWindow>(*address_, "", "Edit");
  connect(address_, &QLineEdit::returnPressed, this, [this] { Navigate(address_->text()); });
  auto* focusAddress = new QAction(this);
  focusAddress->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  connect(focusAddress, &QAction::triggered, this, [this] {
    address_->setFocus(Qt::ShortcutFocusReason);
    address_->selectAll();
  });
  // This action has no button or menu entry, so it must be added to the frame for its shortcut to
  // work.
  addAction(focusAddress);

  connect(view_, &QWebEngineView::urlChanged, this, [this, back, forward](const QUrl& url) {
    // Text being typed is not overwritten when the page moves on by itself. Navigate gives the
    // focus to the page, after which the address follows again.
    if (!address_->hasFocus()) address_->setText(url.toString());
    back->setEnabled(view_->history()->canGoBack());
    forward->setEnabled(view_->history()->canGoForward());
  });
  connect(view_, &QWebEngineView::loadStarted, this, [stop] { stop->setEnabled(true); });
  connect(view_, &QWebEngineView::loadFinished, this, [stop](bool) { stop->setEnabled(false); });
}

void BrowserFrame::BuildMenus() {
  QMenu* viewMenu = menuBar()->addMenu("&View");
  QMenu* explorerBars = viewMenu->addMenu("&Explorer bars");
  // The menu is filled anew each time it opens, so it shows classes registered since and the bands
  // that are shown now. clear() also deletes the old actions, and their connections go with them.
  connect(explorerBars, &QMenu::aboutToShow, this, [this, explorerBars] {
    explorerBars->clear();
    const std::vector<OfferedBand> offered = ClassesOfCategory(CATID_InfoBand);
    if (offered.empty()) explorerBars->addAction("(none)")->setEnabled(false);
    for (const OfferedBand& band : offered) {
      QAction* action = explorerBars->addAction(QString::fromStdString(band.name));
      action->setCheckable(true);
      action->setChecked(explorerBar_->HasBand(band.clsid));
      // The band is captured by value because the list it comes from ends with this handler. `on`
      // is the state after the click. If the band then fails to load, the tick is put right at the
      // next opening, which asks HasBand again.
      connect(action, &QAction::triggered, this, [this, band](bool on) {
        if (on) {
          ShowExplorerBar(band);
        } else {
          explorerBar_->RemoveBand(band.clsid);
          // An empty dock would only take width from the page.
          if (explorerBar_->BandCount() == 0) explorerDock_->hide();
        }
      });
    }
  });
  viewMenu->addAction("&Desk bar", this, &BrowserFrame::ShowDeskBar);
}

void BrowserFrame::ConnectPage() {
  QWebEnginePage* page = view_->page();
  connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
    // A page without a title is named by its address, so the window title never starts with the
    // bare suffix.
    const QString shown = title.isEmpty() ? view_->url().toString() : title;
    setWindowTitle(shown + kBrowserTitleSuffix);
    // The published window keeps its own text, so it is set along with Qt's title.
    if (frameWindow_) frameWindow_->SetText((shown + kBrowserTitleSuffix).toStdString());
  });
  // The start of a load is reported as the completed navigation, and its end below as the
  // completed document, whether or not the load succeeded.
  connect(page, &QWebEnginePage::loadStarted, this,
          [this] { browser_->Fire(DISPID_NAVIGATECOMPLETE2, view_->url().toString()); });
  connect(page, &QWebEnginePage::loadFinished, this,
          [this](bool) { browser_->Fire(DISPID_DOCUMENTCOMPLETE, view_->url().toString()); });
  connect(page, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status == QWebEnginePage::NormalTerminationStatus) return;
            statusBar()->showMessage("The page stopped working. Reload it to try again.");
          });
}

void BrowserFrame::Navigate(const QString& address) {
  // fromUserInput accepts what people type, such as a host name without a scheme. Empty text gives
  // an invalid address, and the page stays as it is.
  const QUrl url = QUrl::fromUserInput(address.trimmed());
  if (!url.isValid()) return;
  view_->setUrl(url);
  view_->setFocus();
}

void BrowserFrame::ReportBandFailure(const OfferedBand& band, const std::string& why,
                                     std::vector<std::string>& failures) {
  const std::string id = GuidText(band.clsid);
  // A class without a display name carries its identifier as the name, and this check keeps it
  // from being printed twice.
  const std::string named = band.name == id ? id : "\"" + band.name + "\" " + id;
  const std::string line = "The band " + named + " is not shown: " + why + ".";
  std::fprintf(stderr, "%s\n", line.c_str());
  failures.push_back(line);
}

std::vector<std::string> BrowserFrame::LoadToolbars() {
  std::vector<std::string> failures;
  for (const OfferedBand& band : RegisteredToolbars()) {
    // One failing band does not stop the rest; its reason is collected and the loop goes on.
    const std::string why = toolbars_->AddBand(band);
    if (!why.empty()) ReportBandFailure(band, why, failures);
  }
  // The status bar holds one message, so only the first failure appears there, while the caller
  // gets them all.
  if (!failures.empty()) statusBar()->showMessage(QString::fromStdString(failures.front()));
  return failures;
}

void BrowserFrame::ShowExplorerBar(const OfferedBand& band) {
  std::vector<std::string> failures;
  const std::string why = explorerBar_->AddBand(band);
  if (!why.empty()) {
    ReportBandFailure(band, why, failures);
    // ReportBandFailure has just added a line, so front() has something to return.
    statusBar()->showMessage(QString::fromStdString(failures.front()));
    return;
  }
  // This is also reached when the band is already hosted, as AddBand then returns no reason, so a
  // dock the user closed comes back.
  explorerDock_->show();
}

void BrowserFrame::ShowDeskBar() {
  // The window and its bands are made on the first call only. Later calls just show it again, so a
  // desk band registered in the meantime is not picked up.
  if (!deskBarWindow_) {
    auto* window = new QWidget(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    window->setObjectName("desk_bar");
    window->setWindowTitle("Desk bar");
    // Closing must only hide the window, because deskBar_ is a plain pointer to its child and is
    // used again in CloseBands.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(2, 2, 2, 2);
    deskBar_ = new BandBar(QBoxLayout::LeftToRight, DBIF_VIEWMODE_NORMAL, "ReBarWindow32",
                           browser_, window);
    layout->addWidget(deskBar_);
    deskBarWindow_ = window;
    std::vector<std::string> failures;
    for (const OfferedBand& band : ClassesOfCategory(CATID_DeskBand)) {
      const std::string why = deskBar_->AddBand(band);
      if (!why.empty()) ReportBandFailure(band, why, failures);
    }
    window->resize(160, 48);
    // Beside the frame rather than over its menu, where a desktop without a window manager
    // would put it.
    window->move(frameGeometry().topRight() + QPoint(8, 0));
  }
  deskBarWindow_->show();
  deskBarWindow_->raise();
}

void BrowserFrame::CloseBands() {
  // Both closeEvent and the destructor come through here, and the flag lets the quit events out
  // once. They are fired while the bands are still open and can react. The CloseAll calls may
  // repeat, since a second one finds an empty list.
  if (!quitFired_) {
    quitFired_ = true;
    browser_->Fire(DISPID_ONQUIT);
    browser_->Fire(DISPID_QUIT);
  }
  toolbars_->CloseAll();
  explorerBar_->CloseAll();
  // Null when the desk bar was never opened.
  if (deskBar_) deskBar_->CloseAll();
}

void BrowserFrame::closeEvent(QCloseEvent* event) {
  CloseBands();
  QMainWindow::closeEvent(event);
}
