/*
 * Drives ContentDropTarget with made-up and recorded drag data and looks at the tasks that come
 * out. DropTest gives each test a window with a target whose tasks are collected by the queue
 * fixture, and DragAndDrop plays the enter and drop events through Qt. The table of drops checks
 * which kind of content wins when several are offered: a link becomes a task with that address,
 * while text and HTML become page files that are read back. Further tests cover refused content, a
 * drop whose task fails and a target that is deleted.
 */
#include "queue_fixture.h"

#include "shared_capture/content_queue/content_drop_target.h"
#include "shared_capture/html_clipboard/mime_html_format.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

QByteArray Recorded(const char* file, const char* folder = "chromium") {
  QFile in(QStringLiteral(QBX_TEST_DATA_DIR "/clipboard/") + folder + "/" + file);
  // An expectation rather than an assertion, since GoogleTest's assertions cannot be used in a
  // function that returns a value. A file that cannot be opened is reported and gives an empty
  // array.
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
  return in.readAll();
}

class DropTest : public QueueTest {
 protected:
  static void SetUpTestSuite() {
    // Static because QApplication keeps a reference to the count and uses the arguments for as
    // long as it lives.
    static int argc = 1;
    static char name[] = "content_drop_tests";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process and widgets need it. This runs for each suite
    // built on DropTest, so a later suite finds the object of the first one.
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
  }
  void SetUp() override {
    // Has to run first: it empties the saving folder and removes the settings file, which the
    // counts and page files checked later depend on.
    QueueTest::SetUp();
    window = std::make_unique<QWidget>();
    target = new ContentDropTarget(window.get(), Collect());
  }

  // Sends a drag over the window and then the drop, as the window system does; answers whether
  // the drag was accepted with the copy effect, and whether the drop was accepted.
  std::pair<bool, bool> DragAndDrop(const QMimeData& mime) { return DragAndDropOn(*window, mime); }
  static std::pair<bool, bool> DragAndDropOn(QWidget& on, const QMimeData& mime) {
    // Copy and move are both offered, so the check below shows that the target settles on copy.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&on, &enter);
    const bool entered = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    // Sent without looking at the answer to the drag, so that a test of refused content can check
    // both answers.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(&on, &drop);
    return {entered, drop.isAccepted()};
  }

  std::unique_ptr<QWidget> window;
  ContentDropTarget* target = nullptr;
};

struct DropCase {
  const char* label;
  // Fills the test's own QMimeData. A function is stored because QMimeData is a QObject and cannot
  // be copied into the table.
  std::function<void(QMimeData&)> offer;
  enum Kind { kLink, kTextPage, kHtmlPage } kind;
  std::string expected;  // the link, or a text the page file must hold
};

class DropContent : public DropTest, public testing::WithParamInterface<DropCase> {};

TEST_P(DropContent, BecomesOneTaskOfItsKind) {
  const DropCase& c = GetParam();
  QMimeData mime;
  c.offer(mime);
  EXPECT_EQ(DragAndDrop(mime), std::make_pair(true, true));
  ASSERT_EQ(tasks.size(), 1u);
  // A link task carries the address itself, so no page file may appear. PageOf would fail here, as
  // it expects a file address.
  if (c.kind == DropCase::kLink) {
    EXPECT_EQ(tasks[0].URL, c.expected);
    EXPECT_EQ(PageFileCount(), 0);
    return;
  }
  const std::string page = PageOf(tasks[0]);
  EXPECT_NE(page.find(c.expected), std::string::npos) << page;
  // The opening pre tag followed by a line break belongs to the template for plain text, so it
  // tells a text page from an HTML page.
  const bool isTextPage = page.find("<pre>\r\n") != std::string::npos;
  EXPECT_EQ(isTextPage, c.kind == DropCase::kTextPage) << page;
}

// The rows set out which content wins. HTML beats plain text even if that text is a link, but a
// URL list beats both, as a dragged link brings its markup along. Text counts as a link only when
// it is a single one: two lines of links become a text page.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropContent,
    testing::Values(
        DropCase{"LinkInCapitalsKeepsThem", [](QMimeData& m) { m.setText("HTTP://host/a"); },
                 DropCase::kLink, "HTTP://host/a"},
        DropCase{"TwoLinesOfLinksAreText",
                 [](QMimeData& m) { m.setText("http://host/a\nhttp://host/b"); },
                 DropCase::kTextPage, "<pre>\r\nhttp://host/a\nhttp://host/b</pre>"},
        DropCase{"MarkupInPlainTextStaysMarkup", [](QMimeData& m) { m.setText("a <b>bold</b> b"); },
                 DropCase::kTextPage, "a <b>bold</b> b"},
        DropCase{"HtmlWinsOverText",
                 [](QMimeData& m) {
                   m.setHtml("<i>it</i>");
                   m.setText("http://host/a");
                 },
                 DropCase::kHtmlPage, "<i>it</i>"},
        DropCase{"DraggedLinkWithMarkupIsALink",
                 [](QMimeData& m) {
                   m.setUrls({QUrl("http://host/x?a=1")});
                   m.setText("http://host/x?a=1");
                   m.setHtml("<a href=\"http://host/x?a=1\">x</a>");
                 },
                 DropCase::kLink, "http://host/x?a=1"},
        DropCase{"RecordedChromiumSelectionGetsItsPagesBase",
                 [](QMimeData& m) {
                   m.setData("text/html", Recorded("text_html"));
                   m.setData(kChromiumSourceUrlType, Recorded("chromium_x-source-url"));
                   m.setData("text/plain", Recorded("text_plain"));
                 },
                 DropCase::kHtmlPage,
                 "<base href=\"" +
                     Recorded("PAGE_ADDRESS").trimmed().replace("page.html", "").toStdString() +
                     "\">\r\n"},
        DropCase{"RecordedChromiumLinkDragIsALink",
                 [](QMimeData& m) {
                   for (const char* type : {"text/uri-list", "text/plain", "_NETSCAPE_URL",
                                            "chromium/x-renderer-taint", "text/html"}) {
                     // The recorded files are named after their type with slashes replaced, so
                     // text/uri-list is read from text_uri-list.
                     m.setData(type, Recorded(QString(type).replace('/', '_').toUtf8().constData(),
                                              "chromium-link-drag"));
                   }
                 },
                 DropCase::kLink,
                 Recorded("text_uri-list", "chromium-link-drag").trimmed().toStdString()},
        DropCase{"RecordedChromiumDragGetsItsOriginsBase",
                 [](QMimeData& m) {
                   m.setData("text/html", Recorded("text_html", "chromium-drag"));
                   m.setData("text/plain", Recorded("text_plain", "chromium-drag"));
                   // This drag offers its origin and no page address. The expected base is
                   // therefore the origin plus a slash, not the folder of a page.
                   m.setData(kChromiumDragOriginType,
                             Recorded("chromium_x-renderer-taint", "chromium-drag"));
                 },
                 DropCase::kHtmlPage,
                 "<base href=\"" + Recorded("chromium_x-renderer-taint", "chromium-drag").toStdString() +
                     "/\">\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DropTest, RecordedChromiumSelectionKeepsItsAddressAndCharacters) {
  QMimeData mime;
  mime.setData("text/html", Recorded("text_html"));
  mime.setData(kChromiumSourceUrlType, Recorded("chromium_x-source-url"));
  // Calls the target directly, without drag events, because only the resulting task matters here.
  ASSERT_TRUE(target->Drop(mime));
  ASSERT_EQ(tasks.size(), 1u);
  // The task keeps the full page address, while the base tag checked in the table stops at the
  // folder.
  EXPECT_EQ(tasks[0].SourceURL, Recorded("PAGE_ADDRESS").trimmed().toStdString());
  const std::string page = PageOf(tasks[0]);
  // Searching backwards from position 0 can match only at the start, so the charset tag has to
  // open the page.
  EXPECT_EQ(page.rfind("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">", 0),
            0u);
  EXPECT_NE(page.find("caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87"), std::string::npos);
}

TEST_F(DropTest, OtherContentIsRefused) {
  QMimeData image;
  image.setData("image/png", "\x89PNG");
  EXPECT_EQ(DragAndDrop(image), std::make_pair(false, false));
  QMimeData emptyHtml;
  // The HTML type is present but holds no bytes, and that must count as nothing to drop.
  emptyHtml.setData("text/html", QByteArray());
  EXPECT_FALSE(target->Drop(emptyHtml));
  EXPECT_TRUE(tasks.empty());
}

TEST_F(DropTest, DropIsDoneEvenWhenTheTaskIsNot) {
  // HTML declaring a charset that cannot hold it: no task, but the drop was taken.
  QMimeData mime;
  mime.setHtml("<head><meta charset=windows-1252></head>\xE4\xB8\xAD");
  // Both answers stay true because acceptance says that the content was taken, not that a task
  // came of it.
  EXPECT_EQ(DragAndDrop(mime), std::make_pair(true, true));
  EXPECT_TRUE(tasks.empty());
}

TEST_F(DropTest, DeletingTheTargetRevokesIt) {
  // The fixture does not touch the pointer after this, and neither may the rest of the test.
  delete target;
  QMimeData mime;
  mime.setText("http://host/a");
  EXPECT_FALSE(window->acceptDrops());
  // The answers are ignored on purpose, since what counts is that no task arrives.
  DragAndDrop(mime);
  EXPECT_TRUE(tasks.empty());
}

}  // namespace
