/*
 * Reads or writes one value of an ini file through the platform's profile functions. RunIniCommand
 * chooses Get or Set by the first argument and passes the list on with that word still in it, so
 * the file is at index 1. Values go to out, reasons to err.
 */
#include "tools/platformctl/ini_commands.h"

#include "platform/profile/profile.h"

#include <ostream>
#include <vector>

namespace {

int Get(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 4) return UsageError(err, "usage: ini get FILE SECTION KEY");
  const char* file = args[1].c_str();
  const char* section = args[2].c_str();
  const char* key = args[3].c_str();
  // A key is missing exactly when two different defaults both come back.
  char probeA[4], probeB[4];
  // A stored value that happens to equal the first default comes back from the second call too and
  // so differs from the second default. Longer values are cut to three characters and match
  // neither. The literals are split because a and b are hex digits and would join the escape.
  GetPrivateProfileString(section, key, "\x01" "a", probeA, sizeof probeA, file);
  GetPrivateProfileString(section, key, "\x01" "b", probeB, sizeof probeB, file);
  if (std::string_view(probeA) == "\x01" "a" && std::string_view(probeB) == "\x01" "b") {
    err << "platformctl: no key \"" << args[3] << "\" in [" << args[2] << "] of " << args[1] << "\n";
    return kExitMissing;
  }
  std::vector<char> buffer(1 << 16);
  for (;;) {
    DWORD n = GetPrivateProfileString(section, key, "", buffer.data(),
                                      static_cast<DWORD>(buffer.size()), file);
    // A value that fills the buffer may have been cut off, so it is read again with four times the
    // room: 65536 bytes, then 262144.
    if (n + 1 < buffer.size()) {
      out.write(buffer.data(), n);
      out << "\n";
      return kExitOk;
    }
    buffer.resize(buffer.size() * 4);
  }
}

int Set(const Arguments& args, std::ostream& err) {
  if (args.size() != 5) return UsageError(err, "usage: ini set FILE SECTION KEY VALUE");
  // The profile function takes the file last, while the command line names it first.
  if (!WritePrivateProfileString(args[2].c_str(), args[3].c_str(), args[4].c_str(), args[1].c_str())) {
    return Failure(err, "cannot write [" + args[2] + "] " + args[3] + " into " + args[1] +
                            " (missing folder, no permission, or a line break, '=' or ']' where "
                            "the file format cannot hold it)");
  }
  return kExitOk;
}

}  // namespace

int RunIniCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "ini needs get or set");
  if (args[0] == "get") return Get(args, out, err);
  if (args[0] == "set") return Set(args, err);
  return UsageError(err, "unknown ini command \"" + args[0] + "\"");
}
