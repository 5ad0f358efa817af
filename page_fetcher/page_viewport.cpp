#include "page_fetcher/page_viewport.h"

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
}

PageViewport::~PageViewport() {
  // The page belongs to its owner, not to the view.
  view_->setPage(nullptr);
}

void PageViewport::ShowToScripts() { page_.setVisible(true); }
