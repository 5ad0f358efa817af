/*
 * Finds a text by key in per-language ini files and derives the user's language from the
 * environment. LookUpText tries the asked language and then English, taking each table from
 * CachedTable, which parses a file through ReadTable on first use and keeps it for the life of the
 * process. The cache is shared between threads behind a mutex.
 */
#include "outside/quillbox_api/string_table.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace book {
namespace {

std::string Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      // An unknown escape yields the character itself, so two backslashes give one; a lone
      // backslash at the very end is kept.
      char next = text[++i];
      out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

using Table = std::map<std::string, std::string, std::less<>>;

Table ReadTable(const std::string& path) {
  Table table;
  std::ifstream in(path);
  std::string line;
  bool inStrings = false;
  while (std::getline(in, line)) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (trimmed.front() == '[') {
      inStrings = trimmed == "[Strings]";
      continue;
    }
    std::size_t equals = trimmed.find('=');
    if (!inStrings || equals == std::string::npos) continue;
    // The first '=' divides the line, so "a=b=c" gives key "a" and value "b=c". Trimming comes
    // before unescaping, which lets a value end in an escaped line break. Of duplicate keys the
    // first stays, as emplace does not overwrite.
    table.emplace(Trim(std::string_view(trimmed).substr(0, equals)),
                  Unescape(Trim(std::string_view(trimmed).substr(equals + 1))));
  }
  return table;
}

// Tables are read once per process and file.
const Table& CachedTable(const std::string& path) {
  static std::mutex guard;
  static std::map<std::string, Table> tables;
  std::lock_guard lock(guard);
  auto found = tables.find(path);
  // A file that cannot be opened is cached as an empty table, so it is not tried again.
  if (found == tables.end()) found = tables.emplace(path, ReadTable(path)).first;
  // The reference outlives the lock: map entries stay in place when others are added, and none is
  // changed or erased.
  return found->second;
}

}  // namespace

std::optional<std::string> LookUpText(const std::string& folder, const std::string& language,
                                      std::string_view key) {
  std::string languages[] = {language, "en"};
  for (const std::string& lang : languages) {
    if (lang.empty()) continue;
    const Table& table = CachedTable(folder + "QuillboxAPI." + lang + ".ini");
    auto found = table.find(key);
    if (found != table.end()) return found->second;
  }
  return std::nullopt;
}

std::string UserLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first variable that is set and not empty decides, even when no language comes of it.
    if (!value || !*value) continue;
    std::string language;
    // Reading stops at the first non-letter: "de_DE.UTF-8" gives "de", and "C.UTF-8" gives "c",
    // which counts as no language.
    for (const char* c = value; *c && std::isalpha(static_cast<unsigned char>(*c)); ++c) {
      language += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    if (language == "c" || language == "posix") return {};
    return language.size() >= 2 && language.size() <= 3 ? language : std::string();
  }
  return {};
}

}  // namespace book
