// The parts of page capture that need no browser: reading the archive format, rewriting
// references in markup and style sheets, naming files, and the page made local.
#include "platform/html/capture/css_references.h"
#include "platform/html/capture/file_page.h"
#include "platform/html/capture/html_references.h"
#include "platform/html/capture/mime_archive.h"
#include "platform/html/capture/page_archive.h"
#include "platform/html/capture/page_charset.h"
#include "platform/html/capture/resource_names.h"
#include "tests/platform/html/capture/qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qbx::capture {
namespace {

// Maps a few references to "L:" + reference; everything else is left alone.
std::optional<QByteArray> MapKnown(const QByteArray& reference) {
  static const QList<QByteArray> known = {"a.png", "b c.png", "x.css", "q.png?a=1&b=2",
                                          "it's.png"};
  // The match is exact and by value, so a reference that still carries quotes, surrounding blanks
  // or a fragment counts as unknown.
  if (known.contains(reference)) return "L:" + reference;
  return std::nullopt;
}

// Shared by the style sheet and the markup cases. The name becomes part of the test's name, so it
// has to be unique within its suite and free of blanks. Expected is compared with the whole
// output, which means the text around a reference is checked as well.
struct RewriteCase {
  const char* name;
  const char* input;
  const char* expected;
};

// An empty fixture of its own ties these cases to RewriteCssReferences; the markup cases use the
// same parameter type with a different fixture.
class CssRewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(CssRewrite, RewritesReferencesOnly) {
  EXPECT_EQ(RewriteCssReferences(GetParam().input, MapKnown), QByteArray(GetParam().expected));
}

// A rewritten url() comes out in lower case, in double quotes and without inner blanks, whatever
// the input looked like: URL('a.png') and url( "a.png" ) both become url("L:a.png"). When the
// mapper returns nothing, the source text stays, blanks included. A plain string counts as a
// reference after @import but not in content, and a name that merely ends in "url" is not the url
// function.
INSTANTIATE_TEST_SUITE_P(
    Cases, CssRewrite,
    testing::Values(
        RewriteCase{"Unquoted", "a{background:url(a.png)}", "a{background:url(\"L:a.png\")}"},
        RewriteCase{"DoubleQuotedWithBlanks", "a{b:url( \"a.png\" )}", "a{b:url(\"L:a.png\")}"},
        RewriteCase{"SingleQuoted", "a{b:URL('a.png')}", "a{b:url(\"L:a.png\")}"},
        RewriteCase{"EscapedBlank", "a{b:url(b\\ c.png)}", "a{b:url(\"L:b c.png\")}"},
        RewriteCase{"ApostropheInsideQuotes", "a{b:url(\"it's.png\")}",
                    "a{b:url(\"L:it's.png\")}"},
        RewriteCase{"ImportString", "@import \"x.css\";", "@import \"L:x.css\";"},
        RewriteCase{"ImportUrl", "@import url(x.css) screen;", "@import url(\"L:x.css\") screen;"},
        RewriteCase{"UnknownKeptAsWritten", "a{b:url( other.png )}", "a{b:url( other.png )}"},
        RewriteCase{"CommentUntouched", "/* url(a.png) */a{}", "/* url(a.png) */a{}"},
        RewriteCase{"OrdinaryStringUntouched", "a:after{content:\"url(a.png)\"}",
                    "a:after{content:\"url(a.png)\"}"},
        RewriteCase{"PartOfAnotherName", "a{b:myurl(a.png)}", "a{b:myurl(a.png)}"},
        RewriteCase{"UnclosedUrlKept", "a{b:url(a.png", "a{b:url(a.png"}),
    [](const auto& info) { return std::string(info.param.name); });

class HtmlRewrite : public testing::TestWithParam<RewriteCase> {};

// MapKnown would accept the a.png in the anchor, script and comment cases, so those pass because
// the rewriter does not treat them as resource references, not because the mapper refuses them.
TEST_P(HtmlRewrite, RewritesResourceReferencesOnly) {
  EXPECT_EQ(RewriteHtmlReferences(GetParam().input, MapKnown), QByteArray(GetParam().expected));
}

// Attribute values are decoded before the lookup and escaped afterwards: q.png?a=1&amp;b=2 is
// looked up with a bare ampersand, gains "L:" and gets its &amp; back. In a style attribute the
// quotes added by the CSS rewriting must be written as &quot;, or they would end the attribute. A
// srcset loses the candidates that are not stored, and the whole attribute goes when none is left.
// The data: candidate contains a comma itself, so splitting at each comma would cut it in two.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlRewrite,
    testing::Values(
        RewriteCase{"ImageSource", "<p><img src=\"a.png\" alt=x></p>",
                    "<p><img src=\"L:a.png\" alt=x></p>"},
        RewriteCase{"SingleQuotedAndUnquoted", "<img src='a.png'><img src=a.png>",
                    "<img src=\"L:a.png\"><img src=\"L:a.png\">"},
        RewriteCase{"EntityInAddressDecodedAndEscapedBack", "<img src=\"q.png?a=1&amp;b=2\">",
                    "<img src=\"L:q.png?a=1&amp;b=2\">"},
        RewriteCase{"StyleSheetLinkButNotAnchor", "<link rel=stylesheet href=\"x.css\"><a href=\"a.png\">",
                    "<link rel=stylesheet href=\"L:x.css\"><a href=\"a.png\">"},
        RewriteCase{"StyleAttribute", "<div style=\"background:url(&quot;a.png&quot;)\">",
                    "<div style=\"background:url(&quot;L:a.png&quot;)\">"},
        RewriteCase{"StyleElement", "<style>b{c:url(a.png)}</style>",
                    "<style>b{c:url(\"L:a.png\")}</style>"},
        RewriteCase{"ScriptTextUntouched", "<script>x='<img src=\"a.png\">'</script>",
                    "<script>x='<img src=\"a.png\">'</script>"},
        RewriteCase{"CommentUntouched", "<!-- <img src=\"a.png\"> -->", "<!-- <img src=\"a.png\"> -->"},
        RewriteCase{"GreaterThanInsideValue", "<img title=\"a>b\" src=\"a.png\">",
                    "<img title=\"a>b\" src=\"L:a.png\">"},
        RewriteCase{"BaseElementDropped", "<head><base href=\"http://x/\"></head>", "<head></head>"},
        RewriteCase{"SrcsetKeepsOnlyStoredCandidates",
                    "<img src=\"a.png\" srcset=\"a.png 1x, http://far/big.png 2x\">",
                    "<img src=\"L:a.png\" srcset=\"L:a.png 1x\">"},
        RewriteCase{"SrcsetWithNothingStoredRemoved", "<img src=\"a.png\" srcset=\"far.png 2x\">",
                    "<img src=\"L:a.png\">"},
        RewriteCase{"SrcsetDataCandidateKept",
                    "<img srcset=\"data:image/png;base64,AA== 1x, far.png 2x\">",
                    "<img srcset=\"data:image/png;base64,AA== 1x\">"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuotedPrintable, DecodesEscapesAndSoftBreaksAndKeepsMalformedOnes) {
  // The escape =3D gives "=", the breaks after "b=" and "c=" vanish whether they are CRLF or a
  // bare LF, and =C3=A9 gives two raw bytes. Decoding yields bytes and leaves the charset to a
  // later step.
  EXPECT_EQ(DecodeQuotedPrintable("a=3D\"b=\r\nc=\nd=C3=A9"), QByteArray("a=\"bcd\xC3\xA9"));
  // ZZ is not a hex pair and the last "=" has nothing after it; both stay as written rather than
  // being dropped or failing the decode.
  EXPECT_EQ(DecodeQuotedPrintable("50=ZZ off ="), QByteArray("50=ZZ off ="));
}

TEST(MimeArchiveParse, ReadsPartsWithFoldedHeadersAndBothEncodings) {
  // The boundary is "--b--", so a delimiter line reads "----b--" and the closing one "----b----".
  // As the boundary itself ends in hyphens, a parser that takes trailing hyphens for the end of
  // the archive would stop at the first part. The Content-Type header is folded over three lines
  // and its boundary stands on the last of them.
  const QByteArray archive =
      "From: <x>\r\nSnapshot-Content-Location: http://h/p.html\r\nSubject: T\r\n"
      "Content-Type: multipart/related;\r\n\ttype=\"text/html\";\r\n\tboundary=\"--b--\"\r\n\r\n"
      "----b--\r\nContent-Type: text/html\r\nContent-ID: <frame-1@x>\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\nContent-Location: http://h/p.html\r\n\r\n"
      "<p class=3D\"a\">----b-- inside</p>\r\n"
      "----b--\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
      "Content-Location: http://h/i.png\r\n\r\naGVs\r\nbG8=\r\n\r\n"
      "----b----\r\n";
  const auto parsed = ParseMimeArchive(archive);
  // The checks below dereference the result, so the test has to stop here if parsing failed.
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->snapshotLocation, "http://h/p.html");
  ASSERT_EQ(parsed->parts.size(), 2);
  EXPECT_EQ(parsed->parts[0].contentType, "text/html");
  // The angle brackets around the Content-ID are removed, which leaves the form that cid:
  // references use.
  EXPECT_EQ(parsed->parts[0].contentId, "frame-1@x");
  // A boundary-like text inside a line is body, not a delimiter.
  EXPECT_EQ(parsed->parts[0].body, "<p class=\"a\">----b-- inside</p>");
  EXPECT_EQ(parsed->parts[1].contentLocation, "http://h/i.png");
  // The base64 text is split over two lines: "aGVs" gives "hel" and "bG8=" gives "lo". The line
  // break between them and the blank line before the closing delimiter must not reach the body.
  EXPECT_EQ(parsed->parts[1].body, "hello");
}

TEST(MimeArchiveParse, RefusesWhatIsNotAMultipartArchive) {
  // Three ways to fail: text without headers, a multipart type that names no boundary, and empty
  // input. Callers get an empty result for them, not an archive without parts.
  EXPECT_FALSE(ParseMimeArchive("<html><body>plain page</body></html>"));
  EXPECT_FALSE(ParseMimeArchive("Content-Type: multipart/related\r\n\r\nno boundary"));
  EXPECT_FALSE(ParseMimeArchive(""));
}

TEST(ResourceNames, AreSafeTypedAndUniqueWithoutRegardToCase) {
  // One namer serves the whole test because uniqueness depends on the names handed out before.
  // Reordering the calls would change which one gets a number.
  ResourceNamer namer;
  EXPECT_EQ(namer.NameFor("http://h/img/a.png", "image/png"), "a.png");
  // A.PNG differs from a.png in case alone, and on a file system that ignores case one would
  // overwrite the other. The number goes before the extension, and the name keeps its own
  // capitals.
  EXPECT_EQ(namer.NameFor("http://h/other/A.PNG", "image/png"), "A-2.PNG");
  // The query is no part of the name, and a path without an extension takes one from the MIME
  // type.
  EXPECT_EQ(namer.NameFor("http://h/pic?id=3", "image/jpeg"), "pic.jpg");
  // An extension that does not fit the MIME type is folded into the stem, so style.php served as
  // text/css becomes style_php.css and is opened as a style sheet.
  EXPECT_EQ(namer.NameFor("http://h/style.php?x", "text/css"), "style_php.css");
  // The path is percent-decoded first: %C3%A9 is one letter and %20 one blank, giving two
  // underscores. Replacing byte by byte would give three.
  EXPECT_EQ(namer.NameFor("http://h/caf%C3%A9%201.gif", "image/gif"), "caf__1.gif");
  // Used as it stands, ".." would name the parent folder, so the fallback stem "resource" takes
  // its place.
  EXPECT_EQ(namer.NameFor("http://h/..", "image/png"), "resource.png");
  // This type adds no extension. The bare "resource" does not clash with the "resource.png" given
  // out just before, so it needs no number.
  EXPECT_EQ(namer.NameFor("http://h/", "application/octet-stream"), "resource");
  // A cid: reference has no path to take a name from. An HTML one becomes "frame", while the style
  // sheet cid:css-1@x further down is expected as resource.css.
  EXPECT_EQ(namer.NameFor("cid:frame-1@x", "text/html"), "frame.html");
}

// An archive as the engine gives it: absolute addresses in markup, a style sheet in a sub-folder
// with references relative to itself, a frame referred to by its Content-ID.
PageArchive SmallArchive() {
  PageArchive archive;
  archive.url = "http://h/dir/page.html";
  archive.title = "Small";
  archive.markup =
      "<html><head><link rel=\"stylesheet\" href=\"http://h/css/site.css\"></head><body>"
      "<img src=\"http://h/img/a.png\"><img src=\"http://h/missing.png\">"
      "<iframe src=\"cid:frame-1@x\"></iframe><a href=\"http://h/next.html\">next</a>"
      "<svg><use href=\"#i\"/></svg><img src=\"icons.svg#star\"></body></html>";
  archive.resources = {
      {"http://h/css/site.css", "http://h/css/site.css", "text/css",
       "@import 'more.css'; b { background: url(../img/bg.png) }"},
      {"http://h/css/more.css", "http://h/css/more.css", "text/css", "i { background: url(a.png) }"},
      {"http://h/css/a.png", "http://h/css/a.png", "image/png", "A2"},
      {"http://h/img/a.png", "http://h/img/a.png", "image/png", "A1"},
      {"http://h/img/bg.png", "http://h/img/bg.png", "image/png", "BG"},
      {"http://h/dir/icons.svg", "http://h/dir/icons.svg", "image/svg+xml", "<svg/>"},
      {"cid:frame-1@x", "http://h/f/frame.html", "text/html",
       "<html><body><img src=\"../img/bg.png\"></body></html>"},
  };
  return archive;
}

QByteArray BytesOf(const LocalPage& page, const QString& fileName) {
  // The search takes the first resource with exactly this file name. A missing one yields a marker
  // text, so the caller's comparison fails with a readable message.
  for (const LocalResource& resource : page.resources)
    if (resource.fileName == fileName) return resource.bytes;
  return "(no such resource)";
}

// One kind of file offered to FilePage. The name serves as test name and as the text that PrintTo
// writes.
struct FileCase {
  const char* name;
  const char* mimeType;
  const char* shown;  // the element that shows the file, "" when it is only linked
};

// GoogleTest finds this through the parameter's namespace, so it must stay beside FileCase.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FilePages : public testing::TestWithParam<FileCase> {};

// Whatever the file, the page holds it and links to it; what a browser shows inline it shows; the
// name the server gave is escaped.
TEST_P(FilePages, HoldTheFileAndShowOrLinkIt) {
  // The address holds an ampersand and angle brackets on purpose: the resource must keep it as it
  // is, while the href in the markup must have it escaped.
  const QString url = "http://files.test/get?id=7&x=<1>";
  const PageArchive page = FilePage(url, GetParam().mimeType, "a <b> & c", "file bytes");
  // The title field stays plain text; escaping belongs to the markup, where the title element and
  // the link text are checked below.
  EXPECT_EQ(page.title, "a <b> & c");
  ASSERT_EQ(page.resources.size(), 1);
  EXPECT_EQ(page.resources[0].url, url);
  EXPECT_EQ(page.resources[0].mimeType, GetParam().mimeType);
  EXPECT_EQ(page.resources[0].bytes, "file bytes");
  EXPECT_TRUE(page.markup.contains("<a href=\"http://files.test/get?id=7&amp;x=&lt;1&gt;\">a &lt;b&gt; &amp; c</a>"))
      << page.markup.toStdString();
  EXPECT_TRUE(page.markup.contains("<title>a &lt;b&gt; &amp; c</title>"));
  // The first character of an empty string is the terminating zero, so files that are just linked
  // skip this check. The blank added after the element name requires attributes to follow, as in
  // "<img ".
  if (*GetParam().shown) {
    EXPECT_TRUE(page.markup.contains(QByteArray(GetParam().shown) + " "))
        << page.markup.toStdString();
  }
  // The elements meant for other kinds must be absent. For a linked file the empty string equals
  // none of the three, so all three are checked. The QByteArray makes this a comparison of text
  // and not of two pointers.
  for (const char* element : {"<img", "<video", "<audio"}) {
    if (QByteArray(element) != GetParam().shown) {
      EXPECT_FALSE(page.markup.contains(element));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, FilePages,
    testing::Values(FileCase{"image", "image/png", "<img"}, FileCase{"film", "video/mp4", "<video"},
                    FileCase{"sound", "audio/ogg", "<audio"}, FileCase{"pdf", "application/pdf", ""},
                    FileCase{"anything", "application/octet-stream", ""}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(FileNames, ComeFromTheServerElseTheAddress) {
  // A name from the server wins over the address and loses its surrounding blanks.
  EXPECT_EQ(FileNameFor(" report.pdf ", QUrl("http://a.test/x/y.bin")), "report.pdf");
  // Without a server name the last part of the path is used, without the query; if the path ends
  // in a slash, the host stands in for it.
  EXPECT_EQ(FileNameFor("", QUrl("http://a.test/x/y.bin?z=1")), "y.bin");
  EXPECT_EQ(FileNameFor("", QUrl("http://a.test/")), "a.test");
}

TEST(LocalizedPage, RefersToLocalNamesFromEveryDocument) {
  // The folder name goes in front of references in the page's own markup. The resources lie
  // together inside that folder, so among themselves they use bare file names.
  const LocalPage page = LocalizePage(SmallArchive(), "page_files");
  // img/a.png appears as a-2.png because css/a.png has taken the plain name. The image that was
  // not stored and the link to the next page keep their absolute addresses.
  EXPECT_EQ(page.markup,
            "<html><head><link rel=\"stylesheet\" href=\"page_files/site.css\"></head><body>"
            "<img src=\"page_files/a-2.png\"><img src=\"http://h/missing.png\">"
            "<iframe src=\"page_files/frame.html\"></iframe><a href=\"http://h/next.html\">next</a>"
            "<svg><use href=\"#i\"/></svg><img src=\"page_files/icons.svg#star\"></body></html>");
  // Style sheets resolve against their own address: "a.png" in css/ is not the one in img/.
  EXPECT_EQ(BytesOf(page, "site.css"), "@import \"more.css\"; b { background: url(\"bg.png\") }");
  EXPECT_EQ(BytesOf(page, "more.css"), "i { background: url(\"a.png\") }");
  // The bodies tell the two a.png files apart: more.css must reach A2 from css/, and the page's
  // image must reach A1 from img/.
  EXPECT_EQ(BytesOf(page, "a.png"), "A2");
  EXPECT_EQ(BytesOf(page, "a-2.png"), "A1");
  // The frame resolves against the address it was loaded from.
  EXPECT_EQ(BytesOf(page, "frame.html"), "<html><body><img src=\"bg.png\"></body></html>");
}

TEST(LocalizedPage, RenamedFilesFolderMovesOnlyLocalReferences) {
  LocalPage page = LocalizePage(SmallArchive(), "page_files");
  // The page is changed in place: the references in its markup and the filesFolder field have to
  // move together, or the page would point to a folder that is not written.
  RenameFilesFolder(page, "4711_files");
  EXPECT_EQ(page.filesFolder, "4711_files");
  EXPECT_TRUE(page.markup.contains("href=\"4711_files/site.css\""));
  EXPECT_TRUE(page.markup.contains("src=\"4711_files/icons.svg#star\""));
  EXPECT_FALSE(page.markup.contains("page_files"));
  EXPECT_TRUE(page.markup.contains("src=\"http://h/missing.png\""));
  // The folder name comes from the page's file name, with the extension replaced by "_files".
  EXPECT_EQ(FilesFolderFor("4711.html"), "4711_files");
}

TEST(LocalizedPage, IsWrittenBesideItsFilesFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The folder name given here ends up in the markup and is also the folder WriteLocalPage
  // creates, so it is the one listed below.
  const LocalPage page = LocalizePage(SmallArchive(), "p_files");
  QString error;
  ASSERT_TRUE(WriteLocalPage(page, folder.path(), "p.html", &error)) << error.toStdString();
  QFile markup(folder.filePath("p.html"));
  ASSERT_TRUE(markup.open(QIODevice::ReadOnly));
  EXPECT_EQ(markup.readAll(), page.markup);
  // The list is compared as a whole, so a surplus file fails the test as much as a missing one. It
  // is sorted by name, with a-2.png ahead of a.png because the hyphen sorts before the dot.
  EXPECT_EQ(QDir(folder.filePath("p_files")).entryList(QDir::Files, QDir::Name),
            QStringList({"a-2.png", "a.png", "bg.png", "frame.html", "icons.svg", "more.css",
                         "site.css"}));
}

TEST(LocalizedPage, WriteFailureIsReported) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile blocker(folder.filePath("p_files"));  // a file where the folder must go
  // Opening for writing creates the file on disk. From then on a folder of the same name cannot be
  // made, which forces the failure.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString error;
  EXPECT_FALSE(WriteLocalPage(LocalizePage(SmallArchive(), "p_files"), folder.path(), "p.html",
                              &error));
  EXPECT_FALSE(error.isEmpty());
  // After a failure no page may remain whose references lead nowhere.
  EXPECT_FALSE(QFile::exists(folder.filePath("p.html")));
}

TEST(ArchiveFromMime, KeepsTheFirstOfRepeatedAddressesAndNamesFramesByContentId) {
  MimeArchive mime;
  // The first field is the type, the third the Content-Location, the fourth the Content-ID and the
  // last the body. i.png#x differs from i.png in its fragment alone, so both count as one address
  // and the first body is kept.
  mime.parts = {{"text/html", "", "http://h/p.html", "", "<p>"},
                {"image/png", "", "http://h/i.png", "", "first"},
                {"image/png", "", "http://h/i.png#x", "", "second"},
                {"text/html", "", "http://h/f.html", "frame-9@x", "<f>"}};
  const auto archive = PageArchiveFromMime(mime);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->url, "http://h/p.html");
  // Three parts follow the root and two remain, as the repeated image is dropped.
  ASSERT_EQ(archive->resources.size(), 2);
  EXPECT_EQ(archive->resources[0].bytes, "first");
  // The markup refers to a frame by its Content-ID, so that becomes its url. The web address is
  // kept in location, which relative references inside the frame need.
  EXPECT_EQ(archive->resources[1].url, "cid:frame-9@x");
  EXPECT_EQ(archive->resources[1].location, "http://h/f.html");
  // A text/html part is still in the list after this; what is refused is an archive whose first
  // part is not HTML.
  mime.parts.removeFirst();
  EXPECT_FALSE(PageArchiveFromMime(mime)) << "an archive without an HTML root is no page";
}

}  // namespace
}  // namespace qbx::capture

namespace qbx::capture {
namespace {

TEST(ArchiveSourceSets, AreDroppedFromPageAndFramesAndNothingElse) {
  PageArchive archive;
  archive.markup = "<picture><source srcset=\"a.png 2x\" media=\"x\"><img src=\"b.png\" srcset=\"c.png\"></picture>";
  // The frame and the style sheet both contain the text srcset=. The MIME type decides that the
  // frame is edited and the sheet is left alone.
  archive.resources = {{"cid:f", "http://h/f.html", "text/html", "<img srcset=\"d.png\" src=\"e.png\">"},
                       {"http://h/s.css", "http://h/s.css", "text/css", "/* srcset=\"x\" */"}};
  DropSourceSets(archive);
  // The attribute goes together with the blank before it; the source element stays with its media
  // attribute.
  EXPECT_EQ(archive.markup, "<picture><source media=\"x\"><img src=\"b.png\"></picture>");
  EXPECT_EQ(archive.resources[0].bytes, "<img src=\"e.png\">");
  EXPECT_EQ(archive.resources[1].bytes, "/* srcset=\"x\" */");
}

// Style elements arrive as sheets under cid: names, their references relative to the document.
TEST(ArchiveStyleElements, ResolveAgainstTheirDocumentAndGoBackInline) {
  MimeArchive mime;
  mime.parts = {{"text/html", "", "http://h/d/p.html", "",
                 "<head><link rel=\"stylesheet\" type=\"text/css\" href=\"cid:css-1@x\" /></head>"
                 "<div style=\"background:url(i/a.png)\"></div>"},
                {"text/css", "", "cid:css-1@x", "", "@charset \"utf-8\";\n.a { background: url(\"i/b.png\") } .q:after { content: \"\\2014\" }"},
                {"image/png", "", "http://h/d/i/a.png", "", "A"},
                {"image/png", "", "http://h/d/i/b.png", "", "B"}};
  auto archive = PageArchiveFromMime(mime);
  ASSERT_TRUE(archive);
  const LocalPage local = LocalizePage(*archive, "p_files");
  // The sheet lies in the files folder and names b.png directly, whereas the style attribute in
  // the page needs p_files/ in front. The escape \2014 must come through as written.
  EXPECT_EQ(BytesOf(local, "resource.css"),
            "@charset \"utf-8\";\n.a { background: url(\"b.png\") } .q:after { content: \"\\2014\" }");
  EXPECT_TRUE(local.markup.contains("style=\"background:url(&quot;p_files/a.png&quot;)\"")) << local.markup.toStdString();

  // The archive was not altered by LocalizePage, so it still has its relative references. They are
  // made absolute here, and the next call replaces the link with a style element holding the
  // sheet's text without its @charset rule.
  MakeReferencesAbsolute(*archive);
  InlineStyleElements(*archive);
  EXPECT_EQ(archive->markup,
            "<head><style>.a { background: url(\"http://h/d/i/b.png\") } .q:after { content: \"\\2014\" }</style></head>"
            "<div style=\"background:url(&quot;http://h/d/i/a.png&quot;)\"></div>");
  // The sheet leaves the resources once its text is in the page, so two of the three remain.
  ASSERT_EQ(archive->resources.size(), 2u);
  EXPECT_EQ(archive->resources[0].url, "http://h/d/i/a.png");
}

TEST(ArchiveFrames, AreNamedByTheirAddressOnlyWhereItIsUniqueAndWeb) {
  PageArchive archive;
  archive.url = "http://h/p.html";
  archive.markup = "<iframe src=\"cid:a\"></iframe><iframe src=\"cid:b\"></iframe>"
                   "<iframe src=\"cid:c\"></iframe><iframe src=\"cid:d\"></iframe>";
  // Frame a has an address of its own, b and c share one, and d has about:blank, which is no web
  // address. Naming b and c by their common address would make their references ambiguous, so both
  // keep the cid: form.
  archive.resources = {{"cid:a", "http://h/one.html", "text/html", "<iframe src=\"cid:d\"></iframe>"},
                       {"cid:b", "http://h/twice.html", "text/html", "b"},
                       {"cid:c", "http://h/twice.html", "text/html", "c"},
                       {"cid:d", "about:blank", "text/html", "d"}};
  NameFramesByAddress(archive);
  EXPECT_EQ(archive.markup,
            "<iframe src=\"http://h/one.html\"></iframe><iframe src=\"cid:b\"></iframe>"
            "<iframe src=\"cid:c\"></iframe><iframe src=\"cid:d\"></iframe>");
  // The resource's url changes along with the iframe's src; if just one of them did, the reference
  // would no longer find its frame.
  EXPECT_EQ(archive.resources[0].url, "http://h/one.html");
  EXPECT_EQ(archive.resources[1].url, "cid:b");
  EXPECT_EQ(archive.resources[3].url, "cid:d");
}

}  // namespace
}  // namespace qbx::capture

namespace qbx::capture {
namespace {

QByteArray Utf16Le(const QString& text) {
  QByteArray bytes;
  // The low byte goes first, so U+65E5 becomes E5 65. The loop runs over UTF-16 units and writes
  // no byte order mark, which leaves the declared charset as the sign of the encoding.
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

struct ArchiveCharsetCase {
  const char* name;
  QByteArray charset;   // as the engine declares it
  QByteArray text;      // in that charset
  const char* utf8;     // what a browser reads there
};

class ArchiveCharsets : public testing::TestWithParam<ArchiveCharsetCase> {};

// The engine writes each document in its own charset, declared by a meta element first in its
// head, and each style element's sheet with an @charset rule; the archive holds them as UTF-8.
TEST_P(ArchiveCharsets, DocumentsSheetsAndFramesBecomeUtf8ThatSaysSo) {
  const ArchiveCharsetCase& c = GetParam();
  const QByteArray head = "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
                          c.charset + "\"><link rel=\"stylesheet\" href=\"cid:css-1@x\" /><title>";
  // The text stands in the title and again in the body. The frame markup is a parameter, so the
  // same builder makes both the page and the frame inside it.
  auto document = [&](const QByteArray& frame) {
    return "<!DOCTYPE html><html>" + head + c.text + "</title></head><body><p>" + c.text +
           "</p>" + frame + "</body></html>";
  };
  const QByteArray sheet = "@charset \"" + c.charset + "\";\np::before { content: \"" + c.text + "\"; }";
  // The UTF-16 case keeps its text in UTF-8, unlike the others. There the whole document is
  // converted at once, since its tags have to be in UTF-16 too.
  const bool utf16 = c.charset.startsWith("UTF-16");
  auto encoded = [&](const QByteArray& latinAndText) {
    return utf16 ? Utf16Le(QString::fromUtf8(latinAndText)) : latinAndText;
  };
  MimeArchive mime;
  // The page must come first to be taken as the root. The image gets the same bytes as the text,
  // so converting parts without regard to their type would show as changed image bytes.
  mime.parts = {{"text/html", "", "http://h/p.html", "", encoded(document("<iframe src=\"cid:frame-2@x\"></iframe>"))},
                {"text/css", "", "cid:css-1@x", "", encoded(sheet)},
                {"text/html", "", "http://h/f.html", "frame-2@x", encoded(document(""))},
                {"image/png", "", "http://h/i.png", "", c.text}};
  auto archive = PageArchiveFromMime(mime);
  ASSERT_TRUE(archive);
  const QByteArray utf8(c.utf8);
  const QByteArray utf8Head = "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                              "<link rel=\"stylesheet\" href=\"cid:css-1@x\" /><title>";
  EXPECT_EQ(archive->markup, "<!DOCTYPE html><html>" + utf8Head + utf8 + "</title></head><body><p>" + utf8 +
                                 "</p><iframe src=\"cid:frame-2@x\"></iframe></body></html>");
  ASSERT_EQ(archive->resources.size(), 3);
  // The rule must name utf-8 once the bytes are converted; with the old name the sheet would be
  // decoded wrongly when read again.
  EXPECT_EQ(archive->resources[0].bytes, "@charset \"utf-8\";\np::before { content: \"" + utf8 + "\"; }");
  EXPECT_EQ(archive->resources[1].bytes,
            "<!DOCTYPE html><html>" + utf8Head + utf8 + "</title></head><body><p>" + utf8 + "</p></body></html>");
  EXPECT_EQ(archive->resources[2].bytes, c.text) << "an image keeps its bytes";

  // Put back inline, the sheet keeps its letters.
  InlineStyleElements(*archive);
  // The @charset rule and the line break after it are gone, as they are meant for a sheet in a
  // file of its own.
  EXPECT_TRUE(archive->markup.contains("<style>p::before { content: \"" + utf8 + "\"; }</style>"))
      << archive->markup.toStdString();
}

// In the Shift_JIS case 93 FA and 96 7B are the two kanji, 5C is the backslash and 87 40 the
// circled one. In the EUC-KR case the lead byte 81 lies below A1, where the strict table begins,
// so a strict decoder would fail on the second syllable.
INSTANTIATE_TEST_SUITE_P(
    Charsets, ArchiveCharsets,
    testing::Values(
        ArchiveCharsetCase{"Windows1251", "windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2 \xB8", "Привет ё"},
        // A backslash is a backslash and NEC's circled digits are read, as in a browser.
        ArchiveCharsetCase{"ShiftJis", "Shift_JIS", "\x93\xFA\x96\x7B\x5C\x87\x40", "日本\\①"},
        // Hangul outside the strict table, written by the engine with the wider one.
        ArchiveCharsetCase{"EucKrWithItsWiderTable", "EUC-KR", "\xC7\xD1\x81\x41", "한갂"},
        ArchiveCharsetCase{"Gbk", "GBK", "\xD6\xD0\xCE\xC4", "中文"},
        ArchiveCharsetCase{"Utf16WithoutMark", "UTF-16LE", "Ελληνικά 日本", "Ελληνικά 日本"},
        ArchiveCharsetCase{"Utf8StaysAsItIs", "utf-8", "caf\xC3\xA9", "café"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveCharsets, InvalidBytesShowAsABrowserShowsThem) {
  MimeArchive mime;
  // 93 FA is one character. The second 93 is followed by "<", which cannot be a trail byte, so the
  // lone 93 becomes U+FFFD and "<" must survive; swallowing it would destroy the closing tag.
  mime.parts = {{"text/html", "", "http://h/p.html", "",
                 "<meta charset=\"Shift_JIS\"><p>\x93\xFA\x93</p>"}};  // a lead byte without its trail
  auto archive = PageArchiveFromMime(mime);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->markup, "<meta charset=\"utf-8\"><p>日\xEF\xBF\xBD</p>");
}

// An empty charset means that the markup declares none.
struct DeclaredCase {
  const char* name;
  const char* markup;
  const char* charset;
};

class MetaCharsets : public testing::TestWithParam<DeclaredCase> {};

TEST_P(MetaCharsets, AreReadFromTheHeadsMetaElementsOnly) {
  EXPECT_EQ(MetaCharset(GetParam().markup), QByteArray(GetParam().charset));
}

// Names are matched without regard to case and the value is trimmed, so ' koi8-r ' gives koi8-r. A
// content attribute counts when http-equiv makes it a Content-Type, and its entities are decoded
// first. Text in comments and titles is skipped, and the search ends where the body begins.
INSTANTIATE_TEST_SUITE_P(
    Cases, MetaCharsets,
    testing::Values(
        DeclaredCase{"CharsetAttribute", "<html><head><META CHARSET=' koi8-r '>", "koi8-r"},
        DeclaredCase{"HttpEquiv", "<meta content=\"text/html; Charset=&quot;gbk&quot;\" http-equiv=Content-Type>", "gbk"},
        DeclaredCase{"FirstOneWins", "<meta charset=big5><meta charset=euc-kr>", "big5"},
        DeclaredCase{"OtherMetaContentIgnored", "<meta name=x content=\"charset=koi8-r\"><title>t</title>", ""},
        DeclaredCase{"CommentIgnored", "<!-- <meta charset=koi8-r> --><p>", ""},
        DeclaredCase{"TitleTextIgnored", "<title><meta charset=koi8-r></title><meta charset=big5>", "big5"},
        DeclaredCase{"NotAfterTheBodyStarts", "<body><meta charset=koi8-r>", ""},
        DeclaredCase{"None", "<p>charset=koi8-r</p>", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeclareUtf8, ChangesMetaDeclarationsAndNothingElse) {
  // The charset value alone is replaced, so "; x=1" after it survives. The meta with name="d" and
  // the paragraph contain the same words but declare nothing.
  EXPECT_EQ(DeclareUtf8InMarkup("<meta charset=\"koi8-r\"><meta http-equiv=\"content-type\" "
                                "content=\"text/html; charset=koi8-r; x=1\"><meta name=\"d\" "
                                "content=\"charset=koi8-r\"><p>charset=koi8-r</p>"),
            "<meta charset=\"utf-8\"><meta http-equiv=\"content-type\" "
            "content=\"text/html; charset=utf-8; x=1\"><meta name=\"d\" "
            "content=\"charset=koi8-r\"><p>charset=koi8-r</p>");
  EXPECT_EQ(DeclareUtf8InStyleSheet("@charset \"koi8-r\";a{}"), "@charset \"utf-8\";a{}");
  // An @charset rule counts at the very start of a sheet; further on it is left as it is.
  EXPECT_EQ(DeclareUtf8InStyleSheet("a{} @charset \"koi8-r\";"), "a{} @charset \"koi8-r\";");
}

TEST(DecodeToUtf8, ValidUtf8IsToldFromOtherBytes) {
  // Sequences of two, three and four bytes are covered here.
  EXPECT_TRUE(IsValidUtf8("<p>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</p>"));
  EXPECT_FALSE(IsValidUtf8("<title>\xCF\xF0\xE8\xE2</title>")) << "windows-1251 after ASCII";
  // C0 AF would spell "/" in two bytes and ED A0 80 would be U+D800; the bit pattern fits, but
  // UTF-8 forbids both. E2 needs two more bytes and gets one.
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF")) << "overlong";
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")) << "surrogate";
  EXPECT_FALSE(IsValidUtf8("a\xE2\x82")) << "cut off";
}

TEST(DecodeToUtf8, LeavesUtf8AndUnknownCharsetsAloneAndDropsTheMark) {
  EXPECT_EQ(DecodeToUtf8("caf\xC3\xA9", "UTF-8"), "caf\xC3\xA9");
  // An unknown charset returns the bytes unchanged, even though E9 at the end is not valid UTF-8.
  EXPECT_EQ(DecodeToUtf8("caf\xE9", "no-such-charset"), "caf\xE9");
  // The length is given because the text contains zero bytes, at the first of which a plain
  // literal would end. FF FE is the mark, and the other four bytes are "hi".
  EXPECT_EQ(DecodeToUtf8(QByteArray("\xFF\xFEh\0i\0", 6), "utf-16le"), "hi");
  EXPECT_EQ(DecodeToUtf8("caf\xE9", "iso-8859-1"), "caf\xC3\xA9");
  EXPECT_EQ(DecodeToUtf8("\x80", "us-ascii"), "\xE2\x82\xAC") << "read as windows-1252, as browsers do";
}

}  // namespace
}  // namespace qbx::capture
