/*
 * Reads, writes and deletes single registry values for the command line. RunRegCommand settles the
 * verb, the argument count, the root and the state of that root's hive file before any handler
 * runs, so the handlers can rely on a resolved KeyPath. They also receive the key text as typed,
 * which they use in messages. Results go to out and complaints to err, while the exit code
 * separates a missing key or value from a usage error or a failed operation.
 */
#include "tools/platformctl/reg_commands.h"

#include "platform/registry/registry.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct KeyPath {
  HKEY root = nullptr;
  std::string subkey;
};

// Folds only A to Z, so the result doesn't depend on the locale; bytes outside that range must
// match exactly.
bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Splits at the first backslash and matches the part before it against both spellings of each
// root. For example, hkcu\Software\App gives HKEY_CURRENT_USER and Software\App. With no
// backslash, find returns npos, the whole text is taken as the root and the subkey stays empty,
// which names the root itself. key is left untouched on failure.
bool ParseKey(const std::string& text, KeyPath& key) {
  auto slash = text.find('\\');
  std::string_view root = std::string_view(text).substr(0, slash);
  struct Root { std::string_view longName, shortName; HKEY key; };
  const Root roots[] = {{"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
                        {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
                        {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT}};
  for (const Root& r : roots) {
    if (EqualsFolded(root, r.longName) || EqualsFolded(root, r.shortName)) {
      key.root = r.key;
      key.subkey = slash == std::string::npos ? "" : text.substr(slash + 1);
      return true;
    }
  }
  return false;
}

// A hive file with content of which nothing at all can be read is reported, not overwritten.
bool HiveUsable(HKEY root, std::ostream& err) {
  RegHiveCheck check = RegCheckHive(root);
  // All three conditions are needed: a hive file that doesn't exist yet or is merely empty passes,
  // and so does a damaged one from which at least one key was read.
  if (check.exists && check.keys == 0 && check.unreadableLines > 0) {
    err << "platformctl: the hive file " << RegHiveFile(root)
        << " cannot be parsed: none of its lines is a key or a value\n";
    return false;
  }
  return true;
}

// Writes two lowercase digits per byte, high half first and without separators, so 0x0A becomes
// 0a. ParseHex accepts this form, so printed binary data can be given back to set.
std::string Hex(const std::vector<BYTE>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (BYTE b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// Takes decimal, or hexadecimal after 0x, and assigns value only once the whole text has been
// accepted. Signs and spaces are rejected.
bool ParseDword(const std::string& text, DWORD& value) {
  if (text.empty()) return false;
  std::uint64_t number = 0;
  size_t i = 0;
  int base = 10;
  // A bare 0x is too short for this branch, so it is read as decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0'
              : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
              : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    number = number * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Checking after each digit keeps number within 32 bits before the next multiplication, so the
    // 64-bit sum can't wrap however long the text is.
    if (number > 0xFFFFFFFFull) return false;
  }
  value = static_cast<DWORD>(number);
  return true;
}

// high holds the first digit of a pair, or -1 between pairs. Separators are skipped wherever they
// stand, even inside a pair, so 01,ff and 0 1ff both give the bytes 01 ff. An odd digit count
// fails at the end; empty text succeeds with no bytes. On failure, bytes may already hold the
// earlier pairs.
bool ParseHex(const std::string& text, std::vector<BYTE>& bytes) {
  int high = -1;
  for (char c : text) {
    if (c == ',' || c == ' ' || c == ':') continue;
    int digit = c >= '0' && c <= '9' ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<BYTE>(high * 16 + digit));
      high = -1;
    }
  }
  return high < 0;
}

int Get(const KeyPath& key, const std::string& name, const std::string& keyText,
        std::ostream& out, std::ostream& err) {
  HKEY opened = nullptr;
  if (RegOpenKeyEx(key.root, key.subkey.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    err << "platformctl: no key " << keyText << "\n";
    return kExitMissing;
  }
  DWORD type = 0, size = 0;
  // The first query passes no buffer and only learns the type and size; the second fetches the
  // data. An empty value skips the second query and prints as an empty line.
  LONG rc = RegQueryValueEx(opened, name.c_str(), nullptr, &type, nullptr, &size);
  std::vector<BYTE> data(size);
  if (rc == ERROR_SUCCESS && size > 0) {
    rc = RegQueryValueEx(opened, name.c_str(), nullptr, &type, data.data(), &size);
  }
  RegCloseKey(opened);
  if (rc != ERROR_SUCCESS) {
    err << "platformctl: no value \"" << name << "\" in " << keyText << "\n";
    return kExitMissing;
  }
  if (type == REG_SZ) {
    // Set stores the terminating zero as part of the data, so trailing zeros are stripped before
    // printing.
    std::string text(data.begin(), data.end());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    out << text << "\n";
  } else if (type == REG_DWORD && data.size() == 4) {
    // The bytes are stored lowest first: 01 02 00 00 prints as 1 + 2 * 256 = 513. A REG_DWORD of
    // another length falls through to the hexadecimal dump.
    DWORD number = static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 |
                   static_cast<DWORD>(data[2]) << 16 | static_cast<DWORD>(data[3]) << 24;
    out << number << "\n";
  } else {
    out << Hex(data) << "\n";
  }
  return kExitOk;
}

int Set(const KeyPath& key, const std::string& name, const std::string& typeText,
        const std::string& valueText, const std::string& keyText, std::ostream& err) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (typeText == "REG_SZ") {
    type = REG_SZ;
    data.assign(valueText.begin(), valueText.end());
    data.push_back(0);
  } else if (typeText == "REG_DWORD") {
    type = REG_DWORD;
    DWORD number = 0;
    if (!ParseDword(valueText, number)) {
      return UsageError(err, "\"" + valueText + "\" is not a REG_DWORD number (0 to 4294967295, or 0x hexadecimal)");
    }
    // Lowest byte first, the order Get reassembles: 258 is stored as 02 01 00 00.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<BYTE>((number >> (8 * i)) & 0xff));
  } else if (typeText == "REG_BINARY") {
    type = REG_BINARY;
    if (!ParseHex(valueText, data)) {
      return UsageError(err, "\"" + valueText + "\" is not REG_BINARY hexadecimal bytes (e.g. 01ff or 01,ff)");
    }
  } else {
    return UsageError(err, "unknown type \"" + typeText + "\" (REG_SZ, REG_DWORD or REG_BINARY)");
  }
  HKEY opened = nullptr;
  // Creates the key if it is absent and opens it otherwise. This comes after the value has been
  // parsed, so a malformed value never leaves a new empty key behind.
  LONG rc = RegCreateKeyEx(key.root, key.subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &opened, nullptr);
  if (rc == ERROR_SUCCESS) {
    rc = RegSetValueEx(opened, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(opened);
  }
  if (rc != ERROR_SUCCESS) {
    return Failure(err, "cannot write " + keyText + " \"" + name + "\" (error " + std::to_string(rc) +
                            ") in " + RegHiveFile(key.root));
  }
  return kExitOk;
}

int Delete(const KeyPath& key, const std::string& name, const std::string& keyText,
           std::ostream& err) {
  LONG rc = SHDeleteValue(key.root, key.subkey.c_str(), name.c_str());
  if (rc == ERROR_FILE_NOT_FOUND) {
    err << "platformctl: no value \"" << name << "\" in " << keyText << "\n";
    return kExitMissing;
  }
  if (rc != ERROR_SUCCESS) {
    return Failure(err, "cannot delete " + keyText + " \"" + name + "\" (error " + std::to_string(rc) + ")");
  }
  return kExitOk;
}

}  // namespace

int RunRegCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "reg needs get, set or delete");
  const std::string& verb = args[0];
  // An unknown verb also gets 3 here, but it is rejected by name before the count is compared.
  size_t expected = verb == "set" ? 5 : 3;
  if (verb != "get" && verb != "set" && verb != "delete") {
    return UsageError(err, "unknown reg command \"" + verb + "\"");
  }
  if (args.size() != expected) {
    return UsageError(err, verb == "set" ? "usage: reg set KEY NAME TYPE VALUE"
                                         : "usage: reg " + verb + " KEY NAME");
  }
  KeyPath key;
  if (!ParseKey(args[1], key)) {
    return UsageError(err, "\"" + args[1] + "\" does not start with HKEY_CURRENT_USER, "
                           "HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKCU, HKLM or HKCR");
  }
  // Applies to get as well, so an unparsable hive is reported as a failure rather than as a
  // missing value.
  if (!HiveUsable(key.root, err)) return kExitFailed;
  if (verb == "get") return Get(key, args[2], args[1], out, err);
  if (verb == "set") return Set(key, args[2], args[3], args[4], args[1], err);
  return Delete(key, args[2], args[1], err);
}
