/*
 * Feeds clipboard and drag data as browsers offer it into HtmlFormatFromMimeData, then reads the
 * result back to see which markup and which source address it carries. Some inputs are recordings
 * from Chromium, others are made up to single out one rule. Between them they fix the order of
 * preference: Chromium's page address, Firefox's when that is missing or empty, and a page address
 * before the drag's origin.
 */
#include "shared_capture/html_clipboard/html_format.h"
#include "shared_capture/html_clipboard/mime_html_format.h"
#include "shared_capture/text_helpers/text_helpers.h"

#include <QFile>
#include <QMimeData>

#include <gtest/gtest.h>

#include <string>

namespace {

// What Chromium put on the clipboard for a selection of a page served on 127.0.0.1, one file per
// type (recorded by tests/shared_capture/html_clipboard/capture_chromium_clipboard.sh).
QByteArray Recorded(const char* file, const char* folder = "chromium") {
  // A file that cannot be opened is recorded as a failure and gives empty bytes, so the test goes
  // on.
  QFile in(QStringLiteral(QBX_TEST_DATA_DIR "/clipboard/") + folder + "/" + file);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
  return in.readAll();
}

// Needs data with valid fragment offsets: a missing one is -1, which as a start position makes
// substr throw.
std::string Fragment(const std::string& data) {
  const HtmlFormatOffsets offsets = ReadHtmlFormatOffsets(data);
  return data.substr(offsets.startFragment, offsets.endFragment - offsets.startFragment);
}

TEST(HtmlFormatFromMimeData, RecordedChromiumSelectionKeepsMarkupAndPageAddress) {
  QMimeData mime;
  mime.setData("text/html", Recorded("text_html"));
  mime.setData(kChromiumSourceUrlType, Recorded("chromium_x-source-url"));
  mime.setData("text/plain", Recorded("text_plain"));

  const std::optional<std::string> data = HtmlFormatFromMimeData(mime);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(Fragment(*data), Recorded("text_html").toStdString());
  std::string source;
  ASSERT_NE(ReadSourceUrl(data->c_str(), source), nullptr);
  // The recorded address may end with a line break, which is not part of it.
  EXPECT_EQ(source, Recorded("PAGE_ADDRESS").trimmed().toStdString());
  EXPECT_NE(data->find("caf\xC3\xA9 \xE4\xB8\xAD"), std::string::npos);
}

TEST(HtmlFormatFromMimeData, FirefoxSourceTypeWhenChromiumsIsMissingOrEmpty) {
  QMimeData mime;
  mime.setData("text/html", "<p>x</p>");
  mime.setData(kChromiumSourceUrlType, "");
  // Nine UTF-16 units make 18 bytes; without the length the value would end after the first "h".
  mime.setData(kFirefoxSourceUrlType, QByteArray("h\0t\0t\0p\0:\0/\0/\0f\0/\0", 18));
  std::string source;
  const std::optional<std::string> data = HtmlFormatFromMimeData(mime);
  ASSERT_TRUE(data.has_value());
  ReadSourceUrl(data->c_str(), source);
  EXPECT_EQ(source, "http://f/");
}

// Recorded by capture_chromium_drag.sh: a selection dragged out of Chromium offers text/html,
// text/plain and the page's origin, but no page address.
TEST(HtmlFormatFromMimeData, RecordedChromiumDragGetsItsOriginsTopFolder) {
  QMimeData mime;
  for (const char* type : {"text/html", "text/plain", kChromiumDragOriginType}) {
    // The recordings are named after their types with '/' replaced, so "text/html" is read from
    // "text_html".
    mime.setData(type, Recorded(QString(type).replace('/', '_').toUtf8().constData(),
                                "chromium-drag"));
  }
  const std::optional<std::string> data = HtmlFormatFromMimeData(mime);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(Fragment(*data), Recorded("text_html", "chromium-drag").toStdString());
  std::string source;
  ReadSourceUrl(data->c_str(), source);
  const QByteArray page = Recorded("PAGE_ADDRESS", "chromium-drag").trimmed();
  EXPECT_EQ(source, page.left(page.indexOf("/articles/") + 1).toStdString());
}

struct OriginCase {
  const char* label;
  const char* origin;
  const char* address;
};

class DragOriginTest : public testing::TestWithParam<OriginCase> {};

TEST_P(DragOriginTest, BecomesTheSourceAddressOnlyWhenItIsAWebOrigin) {
  QMimeData mime;
  mime.setData("text/html", "<p>x</p>");
  mime.setData(kChromiumDragOriginType, GetParam().origin);
  std::string source = "none";
  // The built text is a temporary that lasts until the end of this statement. The address is
  // copied into source, but the returned pointer would dangle, so it is not kept.
  ReadSourceUrl(HtmlFormatFromMimeData(mime).value().c_str(), source);
  EXPECT_EQ(source, GetParam().address);
}

// A bare web origin gets a closing slash to become an address, and its letters keep their case;
// one that already has a path is left alone. The rejected origins give an empty address and not
// "none", so the address line is still written.
INSTANTIATE_TEST_SUITE_P(
    Origins, DragOriginTest,
    testing::Values(OriginCase{"HttpOriginGetsSlash", "http://h:81", "http://h:81/"},
                    OriginCase{"HttpsInCapitals", "HTTPS://h", "HTTPS://h/"},
                    OriginCase{"AddressWithPathStays", "http://h/a/b.html", "http://h/a/b.html"},
                    OriginCase{"OpaqueOrigin", "null", ""},
                    OriginCase{"FileOrigin", "file://", ""},
                    OriginCase{"OtherScheme", "chrome-extension://abc", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(HtmlFormatFromMimeData, PageAddressWinsOverOrigin) {
  QMimeData mime;
  mime.setData("text/html", "<p>x</p>");
  // The origin is set before the page address, so the result cannot come from simply taking the
  // first type offered.
  mime.setData(kChromiumDragOriginType, "http://h");
  mime.setData(kChromiumSourceUrlType, "http://h/d/p.html");
  std::string source;
  ReadSourceUrl(HtmlFormatFromMimeData(mime).value().c_str(), source);
  EXPECT_EQ(source, "http://h/d/p.html");
}

TEST(HtmlFormatFromMimeData, NothingWithoutHtml) {
  QMimeData plain;
  plain.setText("http://h/");
  EXPECT_FALSE(HtmlFormatFromMimeData(plain).has_value());
  QMimeData empty;
  // The type is present but has no bytes, which must count the same as no HTML at all.
  empty.setData("text/html", QByteArray());
  EXPECT_FALSE(HtmlFormatFromMimeData(empty).has_value());
}

}  // namespace
