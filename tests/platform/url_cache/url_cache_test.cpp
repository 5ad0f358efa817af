// The cache lookup's two calls: the size first, then the record in one buffer; no lookup, or an
// address without a record, finds nothing.
#include "platform/url_cache/url_cache.h"

#include "platform/module/module.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class UrlCache : public testing::Test {
 protected:
  void TearDown() override { qbx::url_cache::SetUrlCacheLookup({}); }
};

TEST_F(UrlCache, WithoutALookupNothingIsFound) {
  DWORD size = 0;
  EXPECT_FALSE(GetUrlCacheEntryInfoA("http://example.org/a.gif", nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(UrlCache, SizeFirstThenTheRecord) {
  qbx::url_cache::SetUrlCacheLookup([](const std::string& url) -> std::optional<qbx::url_cache::Record> {
    if (url != "http://example.org/a.gif") return std::nullopt;
    return qbx::url_cache::Record{"/store/3/a.GIF", 24, 1000};
  });
  DWORD size = 0;
  ASSERT_FALSE(GetUrlCacheEntryInfoA("http://example.org/a.gif", nullptr, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_GT(size, sizeof(INTERNET_CACHE_ENTRY_INFOA));

  // One byte short is still too small, and says the same size again.
  std::vector<unsigned char> buffer(size);
  DWORD shorter = size - 1;
  EXPECT_FALSE(GetUrlCacheEntryInfoA("http://example.org/a.gif",
                                     reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data()), &shorter));
  EXPECT_EQ(shorter, size);

  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
  ASSERT_TRUE(GetUrlCacheEntryInfoA("http://example.org/a.gif", entry, &size));
  EXPECT_STREQ(entry->lpszSourceUrlName, "http://example.org/a.gif");
  EXPECT_STREQ(entry->lpszLocalFileName, "/store/3/a.GIF");
  EXPECT_STREQ(entry->lpszFileExtension, "GIF");
  EXPECT_EQ(entry->dwHeaderInfoSize, 24u);
  EXPECT_EQ(entry->dwSizeLow, 1000u);
  // The texts lie inside the caller's buffer.
  for (const char* text : {entry->lpszSourceUrlName, entry->lpszLocalFileName, entry->lpszFileExtension}) {
    EXPECT_GE(reinterpret_cast<const unsigned char*>(text), buffer.data());
    EXPECT_LT(reinterpret_cast<const unsigned char*>(text), buffer.data() + buffer.size());
  }

  EXPECT_FALSE(GetUrlCacheEntryInfoA("http://example.org/b.gif", nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
