// The engine's archive puts a link to each style element's sheet at the start of the head; the
// marks left in the live page put each back where its style element stood.
#include "platform/html/capture/style_places.h"

#include <gtest/gtest.h>

namespace qbx::capture {
namespace {

// Both links stand before the title, in the order of the style elements they came from. That order
// is what pairs a sheet with its mark.
const QByteArray kHeadLinks =
    R"(<html><head><meta charset="utf-8"><link rel="stylesheet" type="text/css" href="cid:css-1@e" />)"
    R"(<link rel="stylesheet" type="text/css" href="cid:css-2@e" /><title>T</title>)";

// The name goes to SCOPED_TRACE and not into a test name, so it may contain blanks and
// punctuation.
struct PlaceCase {
  const char* name;
  QByteArray markup;
  QByteArray expected;
};

TEST(PutStyleSheetsInPlace, EachSheetTakesItsStyleElementsPlace) {
  // With two marks and two sheets, css-1 goes to the first mark and css-2 to the second, so css-1
  // stays ahead of main.css and css-2 follows it, which keeps the cascade. With three marks the
  // pairing is unknown, so the links stay in the head and the marks are still removed.
  const PlaceCase cases[] = {
      {"a head style and a body style around the main sheet",
       kHeadLinks + R"(<link data-qbx-style-place=""><link rel="stylesheet" href="https://e.org/main.css">)"
                    R"(</head><body><link data-qbx-style-place=""><h1>x</h1></body></html>)",
       R"(<html><head><meta charset="utf-8"><title>T</title><link rel="stylesheet" type="text/css" href="cid:css-1@e" />)"
       R"(<link rel="stylesheet" href="https://e.org/main.css"></head><body>)"
       R"(<link rel="stylesheet" type="text/css" href="cid:css-2@e" /><h1>x</h1></body></html>)"},
      {"more marks than sheets: the sheets stay, the marks go",
       kHeadLinks + R"(</head><body><link data-qbx-style-place=""><link data-qbx-style-place="">)"
                    R"(<link data-qbx-style-place=""></body></html>)",
       kHeadLinks + "</head><body></body></html>"},
      {"no marks: unchanged", kHeadLinks + "</head><body></body></html>",
       kHeadLinks + "</head><body></body></html>"},
  };
  for (const PlaceCase& c : cases) {
    // The cases share one test, so the trace tells which of them failed.
    SCOPED_TRACE(c.name);
    PageArchive archive;
    archive.markup = c.markup;
    PutStyleSheetsInPlace(archive);
    EXPECT_EQ(archive.markup.toStdString(), c.expected.toStdString());
  }
}

TEST(PutStyleSheetsInPlace, FrameDocumentsToo) {
  PageArchive archive;
  archive.markup = "<html><body><iframe src=\"cid:frame-1@e\"></iframe></body></html>";
  // The frame has its own sheet and mark, matched within the frame; the page around it has
  // neither.
  archive.resources.append({"cid:frame-1@e", "https://e.org/f.html", "text/html",
                            R"(<head><link rel="stylesheet" type="text/css" href="cid:css-9@e" /></head>)"
                            R"(<body><p>a</p><link data-qbx-style-place=""></body>)"});
  // The mark's text stands inside a CSS comment, so treating this resource as markup would alter
  // it.
  archive.resources.append({"https://e.org/a.css", "https://e.org/a.css", "text/css",
                            R"(p { color: red } /* <link data-qbx-style-place=""> */)"});
  PutStyleSheetsInPlace(archive);
  EXPECT_EQ(archive.resources[0].bytes.toStdString(),
            R"(<head></head><body><p>a</p><link rel="stylesheet" type="text/css" href="cid:css-9@e" /></body>)");
  EXPECT_EQ(archive.resources[1].bytes.toStdString(), R"(p { color: red } /* <link data-qbx-style-place=""> */)")
      << "a style sheet is not a document";
}

}  // namespace
}  // namespace qbx::capture
