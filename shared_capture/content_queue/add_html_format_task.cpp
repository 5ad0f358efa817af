#include "shared_capture/content_queue/content_queue.h"

#include "shared_capture/code_pages/code_pages.h"
#include "shared_capture/text_helpers/text_helpers.h"

#include <memory>

namespace {

// The base address goes into an attribute in double quotes; characters that would end it or
// open a tag are written percent-encoded, which leaves the address the same, and '&' as "&amp;",
// so that a reader never takes part of the address for a character reference.
std::string BaseTag(const std::string& base) {
  std::string tag = "<base href=\"";
  for (char c : base) {
    if (c == '&') {
      tag += "&amp;";
    } else if (c == '"') {
      tag += "%22";
    } else if (c == '<') {
      tag += "%3C";
    } else if (c == '>') {
      tag += "%3E";
    } else {
      tag += c;
    }
  }
  return tag + "\">\r\n";
}

struct BstrDeleter {
  void operator()(OLECHAR* text) const { SysFreeString(text); }
};

// The page in the code page its charset names; nothing when the text cannot be encoded there.
std::optional<std::string> EncodeForCharset(const char* html, const std::string& charset) {
  const UINT codePage = CodePageOfCharset(charset.c_str());
  // The system code page is UTF-8, as the data is: its bytes stay as they came.
  if (codePage == CP_ACP || codePage == CP_UTF8) return std::string(html);
  const std::unique_ptr<OLECHAR, BstrDeleter> wide(DecodeUtf8(html));
  if (!wide) return std::nullopt;
  const int units = static_cast<int>(SysStringLen(wide.get()));
  const int size = WideCharToMultiByte(codePage, 0, wide.get(), units, nullptr, 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::string page(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(codePage, 0, wide.get(), units, page.data(), size, nullptr, nullptr) !=
      size) {
    return std::nullopt;
  }
  return page;
}

}  // namespace

int AddHtmlFormatTask(const char* data, const TaskHandOver& handOver) {
  std::string sourceUrl;
  const char* start = ReadSourceUrl(data, sourceUrl);
  if (start == nullptr) return 0;

  const std::unique_ptr<char[]> html =
      InsertAfterMarker(start, BaseTag(BaseAddress(sourceUrl)).c_str(), "<head>");
  if (!html) return 0;

  std::string page;
  std::string charset;
  if (ReadCharset(html.get(), charset)) {
    std::optional<std::string> encoded = EncodeForCharset(html.get(), charset);
    if (!encoded || encoded->empty()) return 0;
    page = std::move(*encoded);
  } else {
    const std::unique_ptr<char[]> withMeta = InsertAfterMarker(html.get(), kUtf8MetaTag, "<head>");
    if (!withMeta) return 0;
    page = withMeta.get();
  }

  std::string path;
  if (!WriteSavingFile(page.c_str(), path)) return 0;
  TaskRecord task;
  task.URL = "file://" + path;
  task.SourceURL = sourceUrl;
  SetTaskTarget(task);
  return handOver ? handOver(task) : 0;
}
