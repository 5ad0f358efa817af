/*
 * Keeps a registry hive as an ordered map of keys and converts it to and from lines of text. Parse
 * makes each "[path]" line the current key and gives it the value lines that follow; Serialize
 * writes the same form, with AppendQuoted and HexBytes mirroring TakeQuoted and ParseHexBytes.
 * Paths are normalized and folded before they are looked up, so a key's descendants form one run
 * of entries starting with its path and a backslash, which the subkey functions and DeleteTree
 * walk. CreateKey adds missing parents, so a key with descendants has an entry of its own.
 */
#include "platform/registry/hive.h"

#include "platform/registry/registry.h"

#include <cstdio>
#include <optional>

namespace qbx::registry {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Accepts both cases; -1 marks a character that is no hex digit, and callers test for it before
// they combine digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char ch : text) {
    // Where char is signed, a UTF-8 byte would be negative and pass the test for control
    // characters below. As unsigned it is 0x80 or more and is written as it is.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          // The high half comes first: 0x1f gives 1 and 15, written as \x1f.
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

// Reads a quoted text at the front of `in`, moving past it; none when it is not complete.
std::optional<std::string> TakeQuoted(std::string_view& in) {
  if (in.empty() || in.front() != '"') return std::nullopt;
  std::string out;
  size_t i = 1;
  for (; i < in.size(); ++i) {
    char c = in[i];
    if (c == '"') {
      // `in` moves only on success. What follows the closing quote stays in it for the caller to
      // check.
      in.remove_prefix(i + 1);
      return out;
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    // A backslash with nothing after it is an unfinished escape.
    if (++i >= in.size()) return std::nullopt;
    switch (in[i]) {
      case '\\': out.push_back('\\'); break;
      case '"': out.push_back('"'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'x': {
        // `i` stands on the 'x', so both digits must lie within the text. "\x41" gives 4 * 16 + 1
        // = 65, and the loop's own step then leaves the second digit.
        if (i + 2 >= in.size()) return std::nullopt;
        int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

// Separators may be repeated or left out, so "01,ff" and "01ff" both give two bytes, but each byte
// needs two digits: "1,ff" is refused. Empty text gives empty data, the counterpart of what
// HexBytes writes for it.
std::optional<std::string> ParseHexBytes(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ',' || text[i] == ' ') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return std::nullopt;
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

std::string HexBytes(std::string_view data) {
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i > 0) out.push_back(',');
    unsigned char c = static_cast<unsigned char>(data[i]);
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

// True for data with exactly one zero, at its end. The sz form leaves that zero out and the parser
// puts it back, so data without it, or with a zero inside, would not come back the same.
bool PlainText(std::string_view data) {
  return !data.empty() && data.back() == '\0' &&
         data.substr(0, data.size() - 1).find('\0') == std::string_view::npos;
}

std::string ValueLine(const RegValue& v) {
  std::string line;
  if (v.name.empty()) {
    line = "@";
  } else {
    AppendQuoted(line, v.name);
  }
  line.push_back('=');
  if (v.type == REG_SZ && PlainText(v.data)) {
    line += "sz:";
    AppendQuoted(line, std::string_view(v.data).substr(0, v.data.size() - 1));
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    DWORD number = 0;
    // The data holds the lowest byte first, so it is read from the end: 2a 00 00 00 becomes
    // 0000002a.
    for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(v.data[i]);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
    line += buffer;
  } else if (v.type == REG_BINARY) {
    line += "binary:" + HexBytes(v.data);
  } else {
    // Also takes a REG_SZ or REG_DWORD whose data does not suit its short form, such as a DWORD of
    // three bytes, so that type and bytes are kept exactly.
    line += "type(" + std::to_string(v.type) + "):" + HexBytes(v.data);
  }
  return line;
}

std::optional<RegValue> ParseValueLine(std::string_view line) {
  RegValue v;
  // A bare @ leaves the name empty, meaning the default value. A value really named @ is written
  // in quotes and takes the other branch.
  if (!line.empty() && line.front() == '@') {
    line.remove_prefix(1);
  } else {
    auto name = TakeQuoted(line);
    if (!name) return std::nullopt;
    v.name = *name;
  }
  if (line.empty() || line.front() != '=') return std::nullopt;
  line.remove_prefix(1);
  // Consumes the prefix only when it matches, so after a failed test the next one still sees the
  // whole rest of the line.
  auto starts = [&](std::string_view prefix) {
    if (line.substr(0, prefix.size()) != prefix) return false;
    line.remove_prefix(prefix.size());
    return true;
  };
  if (starts("sz:")) {
    auto text = TakeQuoted(line);
    if (!text || !line.empty()) return std::nullopt;
    v.type = REG_SZ;
    // Puts back the closing zero that ValueLine left out.
    v.data = *text + '\0';
  } else if (starts("dword:")) {
    // Exactly eight digits fit a 32-bit number, and a line that was cut short is refused.
    if (line.size() != 8) return std::nullopt;
    DWORD number = 0;
    for (char c : line) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      number = number * 16 + static_cast<DWORD>(d);
    }
    v.type = REG_DWORD;
    // Lowest byte first, the reverse of the loop in ValueLine: 0000002a is stored as 2a 00 00 00.
    for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<char>((number >> (8 * i)) & 0xff));
  } else if (starts("binary:")) {
    auto bytes = ParseHexBytes(line);
    if (!bytes) return std::nullopt;
    v.type = REG_BINARY;
    v.data = *bytes;
  } else if (starts("type(")) {
    auto close = line.find("):");
    // `close` is 0 when there are no digits between the brackets.
    if (close == std::string_view::npos || close == 0) return std::nullopt;
    DWORD type = 0;
    for (char c : line.substr(0, close)) {
      if (c < '0' || c > '9') return std::nullopt;
      type = type * 10 + static_cast<DWORD>(c - '0');
    }
    auto bytes = ParseHexBytes(line.substr(close + 2));
    if (!bytes) return std::nullopt;
    v.type = type;
    v.data = *bytes;
  } else {
    return std::nullopt;
  }
  return v;
}

}  // namespace

// Folds ASCII letters only and never changes the length. SubkeyNames needs that, as it cuts the
// spelled path at positions found in the folded one.
std::string FoldName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string NormalizePath(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

RegValue* RegKey::Find(std::string_view name) {
  std::string folded = FoldName(name);
  for (auto& v : values) {
    if (FoldName(v.name) == folded) return &v;
  }
  return nullptr;
}

const RegValue* RegKey::Find(std::string_view name) const {
  // The cast is sound because the other Find changes nothing, and its result is handed out as
  // const again.
  return const_cast<RegKey*>(this)->Find(name);
}

Hive Hive::Parse(std::string_view bytes) {
  Hive hive;
  // Null while no readable key is open; value lines met then are counted as unreadable.
  RegKey* current = nullptr;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    bool cut = end == std::string_view::npos;  // a last line without its break may be cut off
    if (cut) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    pos = cut ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.size() < 2 || line.back() != ']') {
        ++hive.unreadableLines_;
        // Values after a broken header must not end up in the key before it.
        current = nullptr;
        continue;
      }
      std::string path = NormalizePath(line.substr(1, line.size() - 2));
      hive.CreateKey(path);
      // Looked up rather than taken from CreateKey, so a header that appears twice goes on filling
      // the same key.
      current = path.empty() ? nullptr : hive.FindKey(path);
      continue;
    }
    auto value = current != nullptr ? ParseValueLine(line) : std::nullopt;
    // Every line we write ends with a break. Hex bytes on a last line without one may have been
    // cut off and would read as a shorter value; texts and DWORDs show their own end.
    if (value && cut && value->type != REG_SZ && value->type != REG_DWORD) value.reset();
    if (!value) {
      ++hive.unreadableLines_;
      continue;
    }
    // `current` is not null here, as a line without a key has no value and was skipped above. For
    // a repeated name the last line wins.
    if (RegValue* existing = current->Find(value->name)) {
      *existing = std::move(*value);
    } else {
      current->values.push_back(std::move(*value));
    }
  }
  return hive;
}

std::string Hive::Serialize(std::string_view title) const {
  std::string out;
  out += "; Registry hive ";
  out += title;
  out += ". One \"[key path]\" line per key, then its values: \"name\"=sz:\"text\",\n";
  out += "; \"name\"=dword:0000002a, \"name\"=binary:01,ff, \"name\"=type(N):hex bytes; @ names the\n";
  out += "; default value. Text escapes: \\\\ \\\" \\n \\r \\t \\xHH.\n";
  // Keys without values are written too, so an empty key survives a save and load.
  for (const auto& [folded, key] : keys_) {
    out += "\n[";
    out += key.path;
    out += "]\n";
    for (const auto& v : key.values) {
      out += ValueLine(v);
      out += '\n';
    }
  }
  return out;
}

const RegKey* Hive::FindKey(std::string_view path) const {
  auto it = keys_.find(FoldName(NormalizePath(path)));
  return it == keys_.end() ? nullptr : &it->second;
}

RegKey* Hive::FindKey(std::string_view path) {
  auto it = keys_.find(FoldName(NormalizePath(path)));
  return it == keys_.end() ? nullptr : &it->second;
}

bool Hive::HasSubkeys(std::string_view path) const {
  std::string prefix = FoldName(NormalizePath(path));
  if (!prefix.empty()) prefix.push_back('\\');
  // The first entry not below the prefix is a descendant if there is one. For an empty path the
  // prefix is empty too, and a single key in the hive is enough.
  auto it = keys_.lower_bound(prefix);
  return it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0 &&
         it->first.size() > prefix.size();
}

std::vector<std::string> Hive::SubkeyNames(std::string_view path) const {
  std::string prefix = FoldName(NormalizePath(path));
  if (!prefix.empty()) prefix.push_back('\\');
  std::vector<std::string> names;
  std::string lastFolded;
  for (auto it = keys_.lower_bound(prefix);
       it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    const size_t end = it->first.find('\\', prefix.size());
    // With prefix "a\" and entry "a\b\c", `end` is 3 and the part is "b". Without a further
    // backslash `end` is npos, the length is still larger than the rest, and substr stops at the
    // end of the text.
    std::string folded = it->first.substr(prefix.size(), end - prefix.size());
    if (folded.empty() || folded == lastFolded) continue;
    lastFolded = folded;
    // Keys are stored in order of their folded paths, so the child itself (when it is a key of its
    // own) comes before its descendants and gives its spelling.
    names.push_back(it->second.path.substr(prefix.size(), folded.size()));
  }
  return names;
}

// Creates each missing level from the top: for A\B\C the parts are A, A\B and A\B\C. True only
// when the last one is new.
bool Hive::CreateKey(std::string_view path) {
  std::string normal = NormalizePath(path);
  if (normal.empty()) return false;
  bool created = false;
  size_t at = 0;
  while (true) {
    size_t slash = normal.find('\\', at);
    std::string part = normal.substr(0, slash);
    auto [it, inserted] = keys_.try_emplace(FoldName(part));
    if (inserted) {
      // Set only for a new entry, so an existing key keeps the spelling it was first created with.
      it->second.path = part;
      created = slash == std::string::npos;
    }
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return created;
}

bool Hive::DeleteTree(std::string_view path) {
  std::string folded = FoldName(NormalizePath(path));
  // An empty path is refused, so this call cannot clear the whole hive.
  if (folded.empty() || keys_.erase(folded) == 0) return false;
  // The backslash keeps "ab" from going with "a". The key is erased apart from its descendants
  // because others may sort between them: "a b" comes after "a" but before "a\c".
  std::string prefix = folded + '\\';
  auto it = keys_.lower_bound(prefix);
  while (it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0) {
    it = keys_.erase(it);
  }
  return true;
}

}  // namespace qbx::registry
