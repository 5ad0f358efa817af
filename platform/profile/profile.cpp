/*
 * Answers the ini calls from parsed documents and turns writes into edits of a private copy. A
 * read gets its document from Cache(), which checks it against the file on disk, and copies the
 * result into the caller's buffer. A write passes an edit to EditFile, which takes the file's
 * lock, runs the edit and, if something changed, replaces the file and caches the new document.
 * The lock has to come before the document is fetched, or an edit could start from content that
 * another writer holding the lock is about to replace.
 */
#include "platform/profile/profile.h"

#include "platform/profile/file_store.h"
#include "platform/profile/ini_document.h"
#include "platform/profile/validated_cache.h"

#include <climits>
#include <cstring>
#include <string_view>

namespace {

using qbx::ini::IniDocument;

// Built on first use and shared by the reading and writing functions, so a read can reuse what a
// write has just stored.
qbx::file_store::ValidatedCache<IniDocument>& Cache() {
  static qbx::file_store::ValidatedCache<IniDocument> cache(
      [](const std::string& bytes) { return IniDocument::Parse(bytes); });
  return cache;
}

// Windows' rule for a value that does not fit: cut to size - 1 characters, zero-terminated.
DWORD CopyValue(std::string_view value, char* out, DWORD size) {
  if (out == nullptr || size == 0) return 0;
  // With size 4, "abcdef" becomes "abc" and 3 is returned.
  size_t n = value.size() < size - 1 ? value.size() : size - 1;
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return static_cast<DWORD>(n);
}

// A list of names, each zero-terminated, ended by a second zero. When it does not fit, as much
// as fits is copied, still double-zero-terminated, and size - 2 is returned.
DWORD CopyNameList(const std::vector<std::string>& names, char* out, DWORD size) {
  if (out == nullptr || size == 0) return 0;
  // One byte cannot hold two zeros, and size - 2 below would wrap around to a huge count.
  if (size == 1) {
    out[0] = '\0';
    return 0;
  }
  size_t used = 0;
  for (const auto& name : names) {
    // The last byte is kept for the zero that ends the list. With "ab", "cde" and size 6, "ab"
    // uses 3 bytes and "cde" would need 4 of the 2 left. One letter is copied, bytes 4 and 5
    // become zero, and 4 is returned.
    if (used + name.size() + 1 > size - 1) {
      size_t room = size - 1 - used;
      if (room > 0) {
        std::memcpy(out + used, name.data(), room - 1);
        out[used + room - 1] = '\0';
      }
      out[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(out + used, name.data(), name.size());
    used += name.size();
    out[used++] = '\0';
  }
  out[used] = '\0';
  // An empty list has no name whose zero could be the first of the two, so both are written here.
  if (used == 0 && size >= 2) out[1] = '\0';
  return static_cast<DWORD>(used);
}

// Names holding a line break, a name with "=" or "]" in it, or a value with a line break would
// change the file's structure when written, so such writes are refused.
bool Storable(std::string_view section, std::string_view key, std::string_view value) {
  auto hasBreak = [](std::string_view t) { return t.find_first_of("\r\n") != std::string_view::npos; };
  if (hasBreak(section) || hasBreak(key) || hasBreak(value)) return false;
  if (section.find(']') != std::string_view::npos) return false;
  // Set trims the key, so the first character is judged after trimming: " ;a" would be written as
  // ";a=..." and read back as a comment.
  std::string_view trimmedKey = qbx::ini::TrimBlanks(key);
  if (trimmedKey.empty() || key.find('=') != std::string_view::npos) return false;
  char first = trimmedKey.front();
  return first != '[' && first != ';' && first != '#';
}

// Unchanged is a success that leaves the file alone; Refused fails and drops the edited copy.
enum class Outcome { Changed, Unchanged, Refused };

template <class Edit>
BOOL EditFile(const char* file, Edit&& edit) {
  if (file == nullptr || *file == '\0') return FALSE;
  // Resolved first, so that the lock and the rename concern the link's target and not the link.
  std::string path = qbx::file_store::WriteTarget(file);
  qbx::file_store::FileLock lock(path);
  if (!lock.Held()) return FALSE;
  // A copy, because the cached document is shared and const; a refused edit leaves it as it was.
  IniDocument doc = *Cache().Get(path);
  Outcome outcome = edit(doc);
  if (outcome == Outcome::Refused) return FALSE;
  if (outcome == Outcome::Unchanged) return TRUE;
  auto parsed = std::make_shared<const IniDocument>(std::move(doc));
  std::string bytes = parsed->Serialize();
  qbx::file_store::FileSignature written;
  if (!qbx::file_store::ReplaceFile(path, bytes, &written)) {
    Cache().Forget(path);
    return FALSE;
  }
  // Stored with the signature of the file just written, so the next read of this path need not
  // parse it again.
  Cache().Put(path, written, std::move(parsed), std::move(bytes));
  return TRUE;
}

}  // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* out, DWORD size, const char* file) {
  if (out == nullptr || size == 0) return 0;
  auto doc = file != nullptr ? Cache().Get(file) : std::make_shared<const IniDocument>();
  if (section == nullptr) return CopyNameList(doc->SectionNames(), out, size);
  if (key == nullptr) return CopyNameList(doc->KeyNames(section), out, size);
  // A key that exists with an empty value gives an empty text, not the default.
  if (auto value = doc->Find(section, key)) return CopyValue(qbx::ini::Unquote(*value), out, size);
  std::string_view fallback = defaultValue != nullptr ? defaultValue : "";
  return CopyValue(qbx::ini::TrimBlanks(fallback), out, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* file) {
  if (section == nullptr || key == nullptr || file == nullptr) return static_cast<UINT>(defaultValue);
  auto doc = Cache().Get(file);
  auto found = doc->Find(section, key);
  if (!found) return static_cast<UINT>(defaultValue);
  std::string_view text = qbx::ini::Unquote(*found);
  // An empty value gives the default, unlike "abc", which has no digits and gives 0.
  if (text.empty()) return static_cast<UINT>(defaultValue);
  size_t i = 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  long long number = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10 + (text[i] - '0');
    if (number > static_cast<long long>(UINT_MAX)) number = UINT_MAX;  // saturate, never overflow
  }
  // A negative number wraps in the unsigned result: -5 returns 4294967291, which is -5 again once
  // cast to int.
  if (negative) number = -number;
  return static_cast<UINT>(static_cast<long long>(number));
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
  if (section == nullptr) return FALSE;
  return EditFile(file, [&](IniDocument& doc) {
    // `key` is tested before `value`, so a null key deletes the section whatever the value is.
    // Deleting something that is not there still returns TRUE.
    if (key == nullptr) return doc.DeleteSection(section) ? Outcome::Changed : Outcome::Unchanged;
    if (value == nullptr) return doc.DeleteKey(section, key) ? Outcome::Changed : Outcome::Unchanged;
    if (!Storable(section, key, value)) return Outcome::Refused;
    doc.Set(section, key, qbx::ini::QuoteForStorage(value));
    return Outcome::Changed;
  });
}

BOOL WritePrivateProfileStrings(const std::vector<PrivateProfileWrite>& writes, const char* file) {
  return EditFile(file, [&](IniDocument& doc) {
    // The whole batch is checked before the first Set, so one refused entry means none is written.
    for (const auto& w : writes) {
      if (!Storable(w.section, w.key, w.value)) return Outcome::Refused;
    }
    for (const auto& w : writes) doc.Set(w.section, w.key, qbx::ini::QuoteForStorage(w.value));
    return writes.empty() ? Outcome::Unchanged : Outcome::Changed;
  });
}
