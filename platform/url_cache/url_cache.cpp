/*
 * Answers a cache query through the process's installed lookup and packs the record into one
 * buffer owned by the caller: the structure first, then the address, local path and extension that
 * its pointers refer to. A caller can pass a null buffer to learn the size needed, then call
 * again. Each failure sets the last error before returning FALSE.
 */
#include "platform/url_cache/url_cache.h"

#include "platform/module/module.h"
#include "platform/registry/registry.h"  // ERROR_FILE_NOT_FOUND

#include <cstring>
#include <mutex>

namespace qbx::url_cache {
namespace {

std::mutex g_mutex;
Lookup& CurrentLookup() {
  static Lookup lookup;
  return lookup;
}

}  // namespace

void SetUrlCacheLookup(Lookup lookup) {
  std::lock_guard lock(g_mutex);
  CurrentLookup() = std::move(lookup);
}

}  // namespace qbx::url_cache

BOOL GetUrlCacheEntryInfoA(const char* url, INTERNET_CACHE_ENTRY_INFOA* info, DWORD* size) {
  if (!url || !size) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // Copied under the mutex but called outside it, so a slow lookup holds up no other thread and
  // may itself call SetUrlCacheLookup.
  qbx::url_cache::Lookup lookup;
  {
    std::lock_guard lock(qbx::url_cache::g_mutex);
    lookup = qbx::url_cache::CurrentLookup();
  }
  const std::optional<qbx::url_cache::Record> record = lookup ? lookup(url) : std::nullopt;
  if (!record) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const std::string source = url;
  const std::string& local = record->localFile;
  // Searching for a slash too keeps a folder's dot from counting: "/a.b/page" has no extension,
  // "/a/page.htm" has "htm".
  const std::size_t dot = local.find_last_of("./");
  const std::string extension =
      dot != std::string::npos && local[dot] == '.' ? local.substr(dot + 1) : std::string();
  // Each + 1 is a terminator: texts of 10, 11 and 3 characters need 27 bytes after the structure.
  const std::size_t needed =
      sizeof(INTERNET_CACHE_ENTRY_INFOA) + source.size() + 1 + local.size() + 1 + extension.size() + 1;
  if (!info || *size < needed) {
    *size = static_cast<DWORD>(needed);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(info, 0, sizeof *info);
  char* text = reinterpret_cast<char*>(info + 1);
  // Copies a text with its terminator, advances the write position and returns where the copy
  // starts. The size check above guarantees the room.
  const auto put = [&text](const std::string& value) {
    char* start = text;
    std::memcpy(text, value.c_str(), value.size() + 1);
    text += value.size() + 1;
    return start;
  };
  info->dwStructSize = sizeof(INTERNET_CACHE_ENTRY_INFOA);
  info->lpszSourceUrlName = put(source);
  info->lpszLocalFileName = put(local);
  info->lpszFileExtension = put(extension);
  // A size of 0x100000005 is split into low 5 and high 1.
  info->dwSizeLow = static_cast<DWORD>(record->fileSize & 0xFFFFFFFFu);
  info->dwSizeHigh = static_cast<DWORD>(record->fileSize >> 32);
  info->dwHeaderInfoSize = record->headerInfoSize;
  *size = static_cast<DWORD>(needed);
  return TRUE;
}
