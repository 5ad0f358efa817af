// One hive held in memory, and its text form (see README.md): a "[key path]" line per key, then
// one line per value.
#pragma once

#include "platform/win_types.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qbx::registry {

struct RegValue {
  std::string name;  // "" is the key's default value
  DWORD type = 0;
  std::string data;  // the bytes as stored; REG_SZ includes its terminating zero
};

struct RegKey {
  std::string path;  // as first spelled, backslash-separated, no leading or trailing backslash
  std::vector<RegValue> values;
  RegValue* Find(std::string_view name);
  const RegValue* Find(std::string_view name) const;
};

class Hive final {
 public:
  static Hive Parse(std::string_view bytes);
  std::string Serialize(std::string_view title) const;

  const RegKey* FindKey(std::string_view path) const;
  RegKey* FindKey(std::string_view path);
  bool HasSubkeys(std::string_view path) const;
  // The names of the key's direct subkeys as first spelled, in the order of their folded names.
  std::vector<std::string> SubkeyNames(std::string_view path) const;
  // Creates the key and every missing parent; true when the key was new.
  bool CreateKey(std::string_view path);
  // Removes the key with everything below it; false when it did not exist.
  bool DeleteTree(std::string_view path);

  size_t KeyCount() const { return keys_.size(); }
  // Lines of the file that could not be read (garbage, a line cut off, values above any key).
  size_t UnreadableLines() const { return unreadableLines_; }

 private:
  std::map<std::string, RegKey> keys_;  // folded path -> key
  size_t unreadableLines_ = 0;
};

// "A\\\\B\\" -> "A\\B": repeated and edge backslashes removed.
std::string NormalizePath(std::string_view path);
std::string FoldName(std::string_view name);

}  // namespace qbx::registry
