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
QByteArray Recorded(const char* file) {
  QFile in(QStringLiteral(QBX_TEST_DATA_DIR "/clipboard/chromium/") + file);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
  return in.readAll();
}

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
  EXPECT_EQ(source, Recorded("PAGE_ADDRESS").trimmed().toStdString());
  EXPECT_NE(data->find("caf\xC3\xA9 \xE4\xB8\xAD"), std::string::npos);
}

TEST(HtmlFormatFromMimeData, FirefoxSourceTypeWhenChromiumsIsMissingOrEmpty) {
  QMimeData mime;
  mime.setData("text/html", "<p>x</p>");
  mime.setData(kChromiumSourceUrlType, "");
  mime.setData(kFirefoxSourceUrlType, QByteArray("h\0t\0t\0p\0:\0/\0/\0f\0/\0", 18));
  std::string source;
  const std::optional<std::string> data = HtmlFormatFromMimeData(mime);
  ASSERT_TRUE(data.has_value());
  ReadSourceUrl(data->c_str(), source);
  EXPECT_EQ(source, "http://f/");
}

TEST(HtmlFormatFromMimeData, NothingWithoutHtml) {
  QMimeData plain;
  plain.setText("http://h/");
  EXPECT_FALSE(HtmlFormatFromMimeData(plain).has_value());
  QMimeData empty;
  empty.setData("text/html", QByteArray());
  EXPECT_FALSE(HtmlFormatFromMimeData(empty).has_value());
}

}  // namespace
