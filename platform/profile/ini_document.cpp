/*
 * Parses ini text into sections of lines and edits it there, keeping each line's raw text beside
 * the key and value read from it. Parse sorts the lines into the preamble or the latest section,
 * then builds an index from folded name to position for the sections and for the keys in each.
 * Lookups go through these indexes, so the first of several equal names wins, while the deletions
 * scan the vectors themselves so that repeats go too. An edit must leave the indexes in step with
 * the vectors, and Serialize then writes the raw texts back out.
 */
#include "platform/profile/ini_document.h"

namespace qbx::ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A line that is not a key comes back with just its raw text, which is enough to write it out
// again. The split is at the first '=', so "a = b=c" gives key "a" and value "b=c", while "=x" has
// no name and is not a key.
IniLine ParseLine(std::string_view raw) {
  IniLine line;
  line.raw = std::string(raw);
  std::string_view text = TrimBlanks(raw);
  if (text.empty() || text.front() == ';' || text.front() == '#' || text.front() == '[') {
    return line;
  }
  auto eq = text.find('=');
  if (eq == std::string_view::npos) return line;
  std::string_view key = TrimBlanks(text.substr(0, eq));
  if (key.empty()) return line;
  line.isKey = true;
  line.key = std::string(key);
  line.value = std::string(TrimBlanks(text.substr(eq + 1)));
  return line;
}

// "[name]" -> name; a header without its closing bracket takes the rest of the line.
std::optional<std::string> SectionName(std::string_view raw) {
  std::string_view text = TrimBlanks(raw);
  if (text.empty() || text.front() != '[') return std::nullopt;
  text.remove_prefix(1);
  // The first ']' ends the name; text behind it is not part of the name but stays in the stored
  // header.
  auto close = text.find(']');
  if (close != std::string_view::npos) text = text.substr(0, close);
  return std::string(TrimBlanks(text));
}

// Must fold exactly as Fold does, or DeleteSection would match other names than the index.
bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Puts no blanks around '=', so a key line that is replaced loses its earlier spacing.
std::string KeyLine(std::string_view key, std::string_view storedValue) {
  std::string raw;
  raw.reserve(key.size() + 1 + storedValue.size());
  raw.append(key);
  raw.push_back('=');
  raw.append(storedValue);
  return raw;
}

}  // namespace

std::string Fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Unquote(std::string_view value) {
  // The size test keeps a lone quote character from counting as both ends of a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value.remove_prefix(1);
    value.remove_suffix(1);
  }
  return value;
}

std::string QuoteForStorage(std::string_view value) {
  // Quotes are added where reading would otherwise alter the value: edge blanks would be trimmed,
  // and 'x' would lose its own quotes. Stored as "'x'" it comes back as 'x', since Unquote takes
  // off one pair. Quotes inside need no escape, because Unquote looks at the two ends alone.
  bool edgeBlank = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  bool looksQuoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                     value.back() == value.front();
  if (!edgeBlank && !looksQuoted) return std::string(value);
  std::string quoted;
  quoted.reserve(value.size() + 2);
  quoted.push_back('"');
  quoted.append(value);
  quoted.push_back('"');
  return quoted;
}

void IniSection::Reindex() {
  keyIndex.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    // try_emplace leaves an existing entry alone, so the first line with a key stays the one
    // found.
    if (lines[i].isKey) keyIndex.try_emplace(Fold(lines[i].key), i);
  }
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  // The first line break decides the ending for the whole document, so a file with mixed endings
  // is written back with one kind.
  auto firstBreak = bytes.find('\n');
  if (firstBreak != std::string_view::npos && firstBreak > 0 && bytes[firstBreak - 1] == '\r') {
    doc.lineEnding_ = "\r\n";
  }
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    // `end` is where the line's text stops and `next` where the following line starts. Without a
    // final break both become the size, which ends the loop.
    size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    // Serialize adds the ending again, so a '\r' kept here would be doubled in a "\r\n" file.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = next;
    if (auto name = SectionName(raw)) {
      IniSection section;
      section.name = *name;
      section.header = std::string(raw);
      doc.sections_.push_back(std::move(section));
      continue;
    }
    IniLine line = ParseLine(raw);
    if (doc.sections_.empty()) {
      line.isKey = false;  // keys above every section belong to none
      doc.preamble_.push_back(std::move(line));
    } else {
      doc.sections_.back().lines.push_back(std::move(line));
    }
  }
  for (auto& section : doc.sections_) section.Reindex();
  doc.ReindexSections();
  return doc;
}

void IniDocument::ReindexSections() {
  sectionIndex_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) sectionIndex_.try_emplace(Fold(sections_[i].name), i);
}

std::string IniDocument::Serialize() const {
  // Two bytes a line cover the longer ending, "\r\n". The last line gets an ending too, even if
  // the file had none there.
  size_t total = 0;
  for (const auto& line : preamble_) total += line.raw.size() + 2;
  for (const auto& section : sections_) {
    total += section.header.size() + 2;
    for (const auto& line : section.lines) total += line.raw.size() + 2;
  }
  std::string out;
  out.reserve(total);
  for (const auto& line : preamble_) {
    out += line.raw;
    out += lineEnding_;
  }
  for (const auto& section : sections_) {
    out += section.header;
    out += lineEnding_;
    for (const auto& line : section.lines) {
      out += line.raw;
      out += lineEnding_;
    }
  }
  return out;
}

const IniSection* IniDocument::FindSection(std::string_view section) const {
  auto it = sectionIndex_.find(Fold(TrimBlanks(section)));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

IniSection* IniDocument::FindSection(std::string_view section) {
  auto it = sectionIndex_.find(Fold(TrimBlanks(section)));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// The view points into the stored line, so it is valid only while the document lives and is not
// changed.
std::optional<std::string_view> IniDocument::Find(std::string_view section,
                                                  std::string_view key) const {
  const IniSection* s = FindSection(section);
  if (s == nullptr) return std::nullopt;
  auto it = s->keyIndex.find(Fold(TrimBlanks(key)));
  if (it == s->keyIndex.end()) return std::nullopt;
  return std::string_view(s->lines[it->second].value);
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < sections_.size(); ++i) {
    // A later section with the same folded name is skipped, because the index holds the position
    // of the first.
    auto it = sectionIndex_.find(Fold(sections_[i].name));
    if (it != sectionIndex_.end() && it->second == i) names.push_back(sections_[i].name);
  }
  return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const IniSection* s = FindSection(section);
  if (s == nullptr) return names;
  for (size_t i = 0; i < s->lines.size(); ++i) {
    const IniLine& line = s->lines[i];
    if (!line.isKey) continue;
    auto it = s->keyIndex.find(Fold(line.key));
    if (it != s->keyIndex.end() && it->second == i) names.push_back(line.key);
  }
  return names;
}

// `storedValue` must already be quoted where needed. It goes into the raw line as given, while
// `value` gets the trimmed form that ParseLine would read from that line.
void IniDocument::Set(std::string_view section, std::string_view key,
                      std::string_view storedValue) {
  IniSection* s = FindSection(section);
  if (s == nullptr) {
    IniSection added;
    added.name = std::string(TrimBlanks(section));
    added.header = "[" + added.name + "]";
    sections_.push_back(std::move(added));
    // The index holds positions, not pointers, as growing the vector may move the sections.
    sectionIndex_.try_emplace(Fold(sections_.back().name), sections_.size() - 1);
    s = &sections_.back();
  }
  IniLine line;
  line.isKey = true;
  line.key = std::string(TrimBlanks(key));
  line.value = std::string(TrimBlanks(storedValue));
  line.raw = KeyLine(line.key, storedValue);
  auto it = s->keyIndex.find(Fold(line.key));
  if (it != s->keyIndex.end()) {
    // The new line has the same position and folded key, so the index needs no change. With
    // repeated keys this is the line that Find reads.
    s->lines[it->second] = std::move(line);
    return;
  }
  // A new key goes after the section's last non-blank line, so blank lines that separate it
  // from the next section stay where they are. Only blank lines move, so the index holds.
  size_t at = s->lines.size();
  while (at > 0 && TrimBlanks(s->lines[at - 1].raw).empty()) --at;
  // Taken before the insert, which moves `line` and its key away.
  std::string folded = Fold(line.key);
  // With the lines "a=1", "b=2" and a blank one, `at` goes from 3 to 2 and the new key lands
  // before the blank.
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  s->keyIndex.emplace(std::move(folded), at);
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  IniSection* s = FindSection(section);
  if (s == nullptr) return false;
  std::string folded = Fold(TrimBlanks(key));
  bool removed = false;
  // Going backwards, an erase shifts only lines already visited. Repeats go as well, or the next
  // one would take the deleted key's place in the index.
  for (size_t i = s->lines.size(); i-- > 0;) {
    if (s->lines[i].isKey && Fold(s->lines[i].key) == folded) {
      s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  if (removed) s->Reindex();
  return removed;
}

bool IniDocument::DeleteSection(std::string_view section) {
  // Removes each section of that name, since a later one left behind would be found in place of
  // the first.
  bool removed = false;
  for (size_t i = sections_.size(); i-- > 0;) {
    if (EqualsFolded(sections_[i].name, TrimBlanks(section))) {
      sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  if (removed) ReindexSections();
  return removed;
}

}  // namespace qbx::ini
