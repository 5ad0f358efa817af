// A page that is only loaded to be captured is laid out when it is small enough and left unlaid
// when it is not: either way the capture holds the whole page and nothing of the deferral.
#include "platform/html/capture/large_page_layout.h"
#include "platform/html/capture/page_capturer.h"
#include "platform/html/capture/quiet_page.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"

#include <QWebEngineProfile>
#include <gtest/gtest.h>

namespace qbx::capture {
namespace {

struct LayoutCase {
  const char* name;
  qint64 limit;       // layout limit in bytes of the document
  bool laidOut;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LargePageLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(LargePageLayout, CapturesTheWholePageLaidOutOrNot) {
  QByteArray body;
  for (int i = 0; i < 400; ++i) body += "<p>paragraph " + QByteArray::number(i) + " of the long page</p>\n";
  test::FixtureServer server({
      {"/page.html", {"text/html; charset=utf-8",
                      "<!DOCTYPE html><html><head><title>Long</title>"
                      "<link rel=\"stylesheet\" href=\"/style.css\"></head><body>" + body +
                          "<img src=\"/logo.png\"><p id=\"last\">the end</p></body></html>"}},
      {"/style.css", {"text/css", "body { background: url(/back.png); }"}},
      {"/back.png", {"image/png", test::SolidPng(Qt::red)}},
      {"/logo.png", {"image/png", test::SolidPng(Qt::blue)}},
  });
  ASSERT_TRUE(server.Start());
  QWebEngineProfile profile;
  QuietPage page(&profile);
  LayOutOnlyPagesUpTo(page, GetParam().limit);
  ASSERT_TRUE(test::LoadAndWait(page, QUrl(server.Url("/page.html"))));

  EXPECT_EQ(IsLeftUnlaid(page), !GetParam().laidOut);
  QString error;
  const auto archive = CapturePage(page, &error);
  ASSERT_TRUE(archive) << error.toStdString();
  EXPECT_TRUE(archive->markup.contains("paragraph 399 of the long page"));
  EXPECT_TRUE(archive->markup.contains("the end"));
  EXPECT_FALSE(archive->markup.contains("qbx-unlaid")) << "the deferral is no part of the page";
  auto holds = [&](const char* path) {
    return std::any_of(archive->resources.begin(), archive->resources.end(),
                       [&](const ArchivedResource& r) { return r.url.endsWith(path); });
  };
  EXPECT_TRUE(holds("/logo.png")) << "images load without layout";
  // What only layout asks for, a style sheet's background, comes with a laid-out page only.
  EXPECT_EQ(holds("/back.png"), GetParam().laidOut);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LargePageLayout,
    testing::Values(LayoutCase{"small_page_is_laid_out", kLayoutLimitBytes, true},
                    LayoutCase{"page_over_the_limit_is_not", 4000, false}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qbx::capture
