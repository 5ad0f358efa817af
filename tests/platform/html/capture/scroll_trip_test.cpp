// A page with something that waits for scrolling is scrolled through once: by the settler, which
// leaves it at the top, and not again by the capture's lazy-content pass.
#include "platform/html/capture/page_activity.h"
#include "platform/html/capture/quiet_page.h"
#include "platform/html/capture/script_runner.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"

#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace qbx::capture {
namespace {

// Counts the page's scroll events that moved it down, from the page's own listener.
const char kCountDescents[] = R"JS(
window.descents = 0;
window.lastY = 0;
window.addEventListener('scroll', function () {
  if (window.scrollY > window.lastY) window.descents++;
  window.lastY = window.scrollY;
});
true
)JS";

TEST(ScrollTrip, TheSettlerScrollsOnceAndBackToTheTop) {
  test::FixtureServer server(test::FixtureSite());
  ASSERT_TRUE(server.Start());
  QWebEngineProfile profile;
  QuietPage page(&profile);
  QWebEngineView view;
  test::ShowInWindow(view, page);
  WatchPageActivity(page);
  ASSERT_TRUE(test::LoadAndWait(page, QUrl(server.Url("/index.html"))));
  ASSERT_TRUE(RunScriptAndWait(page, kCountDescents));
  EXPECT_TRUE(WaitsForScrolling(page)) << "the page observes an image";

  bool settled = false;
  PageSettler settler(page, [&] { settled = true; });
  settler.Start();
  for (int wait = 0; wait < 200 && !settled; ++wait) PumpEvents(50);
  ASSERT_TRUE(settled);
  const auto after = RunScriptAndWait(page, "[window.scrollY, window.descents]");
  ASSERT_TRUE(after);
  const QVariantList values = after->toList();
  ASSERT_EQ(values.size(), 2);
  EXPECT_EQ(values[0].toInt(), 0) << "back at the top";
  EXPECT_GT(values[1].toInt(), 0) << "scrolled through";
  EXPECT_FALSE(WaitsForScrolling(page)) << "the capture does not scroll it a second time";
}

}  // namespace
}  // namespace qbx::capture
