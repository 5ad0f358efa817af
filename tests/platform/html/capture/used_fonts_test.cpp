// Which web fonts a capture adds to the archive: the sources the page actually loaded, of every
// @font-face rule of every style sheet, resolved against the sheet they stand in.
#include "platform/html/capture/page_capturer.h"

#include <gtest/gtest.h>

namespace qbx::capture {
namespace {

// The sheet stands one directory below the site's root, so `../fonts/t.ttf` inside it names
// `/fonts/t.ttf`.
const QString kSheet = "https://example.org/css/site.css";

// The archive holds the sheet and no font, so what a case wants follows from its css and its list
// of loaded addresses alone. The sheet's address fills both address fields here; a style element's
// sheet, tested further down, has two different ones.
PageArchive ArchiveWithSheet(const QByteArray& css) {
  PageArchive archive;
  archive.url = "https://example.org/page.html";
  archive.markup = "<html><head><link rel=stylesheet href=\"css/site.css\"></head></html>";
  archive.resources.append({kSheet, kSheet, "text/css", css});
  return archive;
}

// `loaded` is what the page is said to have fetched, `wanted` the exact answer: both are lists, so
// a wrong order or a repeated address fails the case too.
struct FontCase {
  const char* name;
  QByteArray css;
  QStringList loaded;
  QStringList wanted;
};

TEST(UsedFontAddresses, OnlySourcesThePageLoadedAndTheArchiveLacks) {
  // Three font sources and one image in one sheet, so that the cases below differ only by what was
  // loaded. In the first, t.ttf and bg.png were loaded: t.woff2 and hangul.woff2 drop out as not
  // loaded, bg.png as no @font-face source, and t.ttf remains.
  const QByteArray twoFaces =
      "@font-face { font-family: T; src: url(../fonts/t.woff2) format('woff2'), url(../fonts/t.ttf); "
      "unicode-range: U+0-FF; }\n"
      "@font-face { font-family: T; src: url(/fonts/hangul.woff2); unicode-range: U+AC00-D7A3; }\n"
      "body { font-family: T; background: url(../img/bg.png); }\n";
  const FontCase cases[] = {
      {"the source the browser chose, not the first", twoFaces,
       {"https://example.org/fonts/t.ttf", "https://example.org/img/bg.png"},
       {"https://example.org/fonts/t.ttf"}},
      {"a face of an unused range is left out", twoFaces,
       {"https://example.org/fonts/t.woff2"},
       {"https://example.org/fonts/t.woff2"}},
      {"nothing loaded, nothing wanted", twoFaces, {}, {}},
      {"a loaded image is no font", "body { background: url(../img/bg.png); }",
       {"https://example.org/img/bg.png"}, {}},
      {"a fragment does not tell addresses apart",
       "@font-face { font-family: S; src: url(../fonts/s.svg#face); }",
       {"https://example.org/fonts/s.svg"}, {"https://example.org/fonts/s.svg"}},
      {"each address once", "@font-face { font-family: A; src: url(/f.ttf); }\n"
                            "@font-face { font-family: B; src: url(/f.ttf); }",
       {"https://example.org/f.ttf"}, {"https://example.org/f.ttf"}},
      {"no address but the web's", "@font-face { font-family: D; src: url(data:font/ttf;base64,AAAA); }",
       {"data:font/ttf;base64,AAAA"}, {}},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UsedFontAddresses(ArchiveWithSheet(c.css), c.loaded), c.wanted);
  }
}

TEST(UsedFontAddresses, FontsTheArchiveHoldsAreNotFetchedAgain) {
  PageArchive archive = ArchiveWithSheet("@font-face { font-family: T; src: url(../fonts/t.ttf); }");
  // The font is both named by the sheet and loaded by the page, so only its presence in the
  // archive can empty the answer.
  archive.resources.append({"https://example.org/fonts/t.ttf", "https://example.org/fonts/t.ttf",
                            "font/ttf", "bytes"});
  EXPECT_TRUE(UsedFontAddresses(archive, {"https://example.org/fonts/t.ttf"}).isEmpty());
}

TEST(UsedFontAddresses, StyleElementSheetsResolveAgainstTheirDocument) {
  PageArchive archive;
  archive.url = "https://example.org/docs/page.html";
  // The first address is a made-up one for the sheet, the second that of the document it stands
  // in. `fonts/t.ttf` has to be resolved against the second, which gives `/docs/fonts/t.ttf`.
  archive.resources.append({"cid:css-1@engine", "https://example.org/docs/page.html", "text/css",
                            "@font-face { font-family: T; src: url(fonts/t.ttf); }"});
  EXPECT_EQ(UsedFontAddresses(archive, {"https://example.org/docs/fonts/t.ttf"}),
            QStringList({"https://example.org/docs/fonts/t.ttf"}));
}

}  // namespace
}  // namespace qbx::capture
