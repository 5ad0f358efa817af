// An ini file held line by line, so that a rewrite keeps every line it does not change (comments,
// garbage, blank lines, the spelling of untouched keys) and the file's own line ending.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qbx::ini {

struct IniLine {
  std::string raw;     // the line as in the file, without its line ending
  bool isKey = false;  // "name = value"
  std::string key;     // trimmed name, as spelled in the file
  std::string value;   // trimmed value, quotes still on
};

struct IniSection {
  std::string name;  // trimmed, as spelled in the file
  std::string header;
  std::vector<IniLine> lines;
  std::unordered_map<std::string, size_t> keyIndex;  // folded name -> first line with that key
  void Reindex();
};

class IniDocument final {
 public:
  static IniDocument Parse(std::string_view bytes);
  std::string Serialize() const;

  // The raw (trimmed, quotes kept) value, none when the section or key is missing.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
  std::vector<std::string> SectionNames() const;
  // Key names of the first section of that name, in file order, without repeats.
  std::vector<std::string> KeyNames(std::string_view section) const;

  void Set(std::string_view section, std::string_view key, std::string_view storedValue);
  // False when there was nothing to delete.
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);

 private:
  IniSection* FindSection(std::string_view section);
  const IniSection* FindSection(std::string_view section) const;
  void ReindexSections();

  std::string lineEnding_ = "\n";
  std::vector<IniLine> preamble_;  // lines above the first section
  std::vector<IniSection> sections_;
  std::unordered_map<std::string, size_t> sectionIndex_;  // folded name -> first section
};

// ASCII case folding: names match without case; other bytes (UTF-8) compare as they are.
std::string Fold(std::string_view text);
std::string_view TrimBlanks(std::string_view text);
// A value read back: blanks trimmed, one pair of matching quotes removed.
std::string_view Unquote(std::string_view trimmedValue);
// How a value has to be written so that reading gives it back unchanged.
std::string QuoteForStorage(std::string_view value);

}  // namespace qbx::ini
