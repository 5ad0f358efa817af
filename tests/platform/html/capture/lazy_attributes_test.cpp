// Script loaders that never saw their elements come into view (a page that is never shown)
// left the real addresses in attributes of the usual names: the lazy-content pass gives each
// element what it waits for, and leaves alone what already shows.
#include "platform/html/capture/page_capturer.h"
#include "platform/html/capture/quiet_page.h"
#include "platform/html/capture/script_runner.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"

#include <QWebEngineProfile>
#include <gtest/gtest.h>

namespace qbx::capture {
namespace {

// Covers one situation per element. An empty src, a data: address and pixel.png give way to the
// waiting address, while e.png is a picture of its own and keeps its place against f.png. A
// waiting background may be a bare address or wrapped in url(), and one already set in the style,
// k.png, wins over j.png.
const char kPage[] = R"html(<!DOCTYPE html><html><body>
<img id="src" src="" data-src="a.png">
<img id="srcset" src="data:image/gif;base64,R0lGODlhAQABAAAAACw=" data-srcset="b.png 1x, b2.png 2x">
<img id="lazy-src" data-lazy-src="c.png">
<img id="original" src="pixel.png" data-original="d.png">
<img id="shown" src="e.png" data-src="f.png">
<picture><source id="source" data-srcset="g.png"><img id="picture" src=""></picture>
<div id="bg" data-bg="h.png" style="width:10px;height:10px"></div>
<div id="bg-url" data-background-image="url('i.png')" style="width:10px;height:10px"></div>
<div id="styled" data-bg="j.png" style="width:10px;height:10px;background-image:url(k.png)"></div>
</body></html>)html";

// Returns a map from element id to the file it shows, cut down to the name because the server's
// port changes from run to run. currentSrc tells which candidate of a srcset or picture was
// chosen. An image no wider than one pixel gets " not loaded" added, so the right address alone is
// not enough to pass.
const char kInspect[] = R"JS(
(function () {
  function file(address) { return (address || '').replace(/^.*\//, '').replace(/^data:.*/, 'data'); }
  var out = {};
  ['src', 'srcset', 'lazy-src', 'original', 'shown', 'picture'].forEach(function (id) {
    var img = document.getElementById(id);
    out[id] = file(img.currentSrc || img.src) + (img.naturalWidth > 1 ? '' : ' not loaded');
  });
  ['bg', 'bg-url', 'styled'].forEach(function (id) {
    var m = /url\("?([^")]*)"?\)/.exec(getComputedStyle(document.getElementById(id)).backgroundImage);
    out[id] = m ? file(m[1]) : 'none';
  });
  return out;
})()
)JS";

TEST(LazyAttributes, ElementsGetTheAddressesTheyWaitWith) {
  QHash<QString, test::SiteFile> site{{"/page.html", {"text/html; charset=utf-8", kPage}}};
  // The files f and j exist as well, so nothing but the page's own choice keeps them from being
  // loaded.
  for (const char* name : {"a", "b", "b2", "c", "d", "e", "f", "g", "h", "i", "j", "k"})
    site.insert(QString("/%1.png").arg(name), {"image/png", test::SolidPng(Qt::blue)});
  site.insert("/pixel.png", {"image/png", QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")});
  test::FixtureServer server(site);
  ASSERT_TRUE(server.Start());
  QWebEngineProfile profile;
  QuietPage page(&profile);  // never shown: no loader sees anything come into view
  ASSERT_TRUE(test::LoadAndWait(page, QUrl(server.Url("/page.html"))));
  // The inspection below reads the widths once and does not wait, so the images must have arrived
  // by the time this returns.
  EXPECT_TRUE(LoadLazyContent(page, 10000));
  const auto found = RunScriptAndWait(page, kInspect);
  ASSERT_TRUE(found);
  const QVariantMap seen = found->toMap();
  // The srcset offers b.png for 1x and b2.png for 2x; b.png is the choice at a device pixel ratio
  // of 1.
  const std::pair<const char*, const char*> expected[] = {
      {"src", "a.png"},       {"srcset", "b.png"}, {"lazy-src", "c.png"},
      {"original", "d.png"},  {"shown", "e.png"},  {"picture", "g.png"},
      {"bg", "h.png"},        {"bg-url", "i.png"}, {"styled", "k.png"},
  };
  for (const auto& [id, file] : expected) EXPECT_EQ(seen[id].toString().toStdString(), file) << id;
  // The log also catches an address that was tried and then replaced, which the final state of the
  // page would not show.
  EXPECT_FALSE(server.Requests().contains("/f.png")) << "an image that shows keeps its own";
  EXPECT_FALSE(server.Requests().contains("/j.png")) << "a background that is set keeps its own";
}

}  // namespace
}  // namespace qbx::capture
