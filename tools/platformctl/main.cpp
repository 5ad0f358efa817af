// platformctl: reads and changes the platform stand-in's state (registry hives, ini files) and
// shows the system's folders, for people and for tests.
#include "tools/platformctl/command_family.h"
#include "tools/platformctl/folders_commands.h"
#include "tools/platformctl/ini_commands.h"
#include "tools/platformctl/reg_commands.h"
#include "tools/platformctl/window_commands.h"

#include <iostream>

namespace {

// Both the dispatch in main and the usage text walk this table, so a new family needs only an
// entry here. Its position decides where it appears in the help.
const CommandFamily kFamilies[] = {
    {"reg", kRegUsage, RunRegCommand},
    {"ini", kIniUsage, RunIniCommand},
    {"folders", kFoldersUsage, RunFoldersCommand},
    {"window", kWindowUsage, RunWindowCommand},
};

void PrintUsage(std::ostream& out) {
  out << "usage:\n";
  for (const auto& family : kFamilies) {
    std::string_view usage = family.usage;
    while (!usage.empty()) {
      auto end = usage.find('\n');
      out << "  platformctl " << usage.substr(0, end) << "\n";
      // A last line without a newline has to consume all the rest: npos + 1 would wrap to 0,
      // remove nothing and loop forever.
      usage.remove_prefix(end == std::string_view::npos ? usage.size() : end + 1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(std::cerr);
    // The usage is printed first, so the reason is the last line on stderr.
    return UsageError(std::cerr, "no command given");
  }
  std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(std::cout);
    return kExitOk;
  }
  for (const auto& family : kFamilies) {
    // The family gets only what follows its name, so "reg get K N" passes {"get", "K", "N"} and a
    // bare "reg" passes an empty list, which the family must handle itself.
    if (family.name == name) return family.run(Arguments(argv + 2, argv + argc), std::cout, std::cerr);
  }
  return UsageError(std::cerr, "unknown command \"" + std::string(name) + "\" (try --help)");
}
