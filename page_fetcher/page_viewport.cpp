#include "page_fetcher/page_viewport.h"

#include <QGuiApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

// The view is resized but never shown: the engine takes the page's size from the view, and its
// visibility from the page, so no window of the view is ever mapped (showing the view, even with
// Qt::WA_DontShowOnScreen, maps its top-level window on X11).
PageViewport::PageViewport(QWebEnginePage& page, QSize size)
    : page_(page), view_(std::make_unique<QWebEngineView>()) {
  view_->setAttribute(Qt::WA_DontShowOnScreen);
  view_->setPage(&page_);
  view_->resize(size);
  QObject::connect(&page_, &QWebEnginePage::loadStarted, view_.get(), [this] { ShowToScripts(); });
  // The engine makes a page's next frame only once its view has drawn the last one. A view that
  // is never shown draws none, so after its first few frames the page would get no more animation
  // frames, scroll events or intersection observations (scroll-driven loaders would never load).
  // Drawing one pixel of the view into a picture now and then keeps the frames coming. A view that
  // cannot draw (the offscreen platform has no graphics for it) stops trying: each try is costly.
  frames_.setInterval(kFrameIntervalMs);
  QObject::connect(&frames_, &QTimer::timeout, view_.get(), [this] {
    if (view_->grab(QRect(0, 0, 1, 1)).isNull()) frames_.stop();
  });
  if (QGuiApplication::platformName() != "offscreen") frames_.start();
}

PageViewport::~PageViewport() {
  // The page belongs to its owner, not to the view.
  view_->setPage(nullptr);
}

void PageViewport::ShowToScripts() { page_.setVisible(true); }
