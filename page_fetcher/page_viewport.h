// PageViewport: gives a page that is never shown the viewport of a desktop window. The page is
// laid out at that size and tells its scripts it is visible (innerWidth, innerHeight,
// visibilityState, intersections, animation frames), so responsive layouts and scroll-driven
// loaders behave as for a reader; yet no window is ever created on screen.
#pragma once

#include <QSize>
#include <QTimer>

#include <memory>

class QWebEnginePage;
class QWebEngineView;

inline constexpr QSize kDesktopViewportSize{1280, 800};

class PageViewport {
 public:
  // `page` outlives the viewport.
  explicit PageViewport(QWebEnginePage& page, QSize size = kDesktopViewportSize);
  ~PageViewport();

  // Tells the page it is shown; the engine takes this only once the page has a document, so it is
  // called again whenever a load starts.
  void ShowToScripts();

 private:
  static constexpr int kFrameIntervalMs = 16;

  QWebEnginePage& page_;
  std::unique_ptr<QWebEngineView> view_;
  QTimer frames_;  // draws the view off screen, so that the engine goes on making frames
};
