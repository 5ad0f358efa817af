// The browser cache's record of an address, as far as the system asks for it: the path of the
// locally stored copy and the size of the response headers stored with it. The browser engine has
// no cache lookup of its own, so the program that shows pages (the browser host) gives the records
// through SetUrlCacheLookup; in a process without one every lookup finds nothing.
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <optional>
#include <string>

constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;

struct INTERNET_CACHE_ENTRY_INFOA {
  DWORD dwStructSize;
  char* lpszSourceUrlName;
  char* lpszLocalFileName;
  DWORD CacheEntryType;
  DWORD dwUseCount;
  DWORD dwHitRate;
  DWORD dwSizeLow;
  DWORD dwSizeHigh;
  DWORD dwHeaderInfoSize;
  char* lpszFileExtension;
};

// Fills `info` (texts in the buffer after the structure) when `*size` bytes are enough; else
// fails with ERROR_INSUFFICIENT_BUFFER and sets `*size` to what is needed. An address with no
// record fails with ERROR_FILE_NOT_FOUND (2). GetLastError says which.
BOOL GetUrlCacheEntryInfoA(const char* url, INTERNET_CACHE_ENTRY_INFOA* info, DWORD* size);

namespace qbx::url_cache {

struct Record {
  std::string localFile;       // the stored copy
  DWORD headerInfoSize = 0;    // 0: the copy came without response headers
  unsigned long long fileSize = 0;
};

using Lookup = std::function<std::optional<Record>(const std::string& url)>;
// The process's one lookup (empty: none); called on the thread that asks.
void SetUrlCacheLookup(Lookup lookup);

}  // namespace qbx::url_cache
