#include "tools/platformctl/folders_commands.h"

#include "shared_capture/settings/settings.h"

#include <ostream>

// The folders as Taskdock sees them: it lies in the same program folder as this tool and works
// its folders out with the same code.
int RunFoldersCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) return UsageError(err, "folders takes no arguments");
  out << "program\t" << ProgramFolder() << "\n"
      << "data\t" << DataFolder() << "\n"
      << "settings\t" << SettingsFile() << "\n"
      << "profiles\t" << ProfilesFile() << "\n"
      << "saving\t" << SavingFolder() << "\n"
      << "books\t" << BooksFolder() << "\n"
      << "temp\t" << TempFolder() << "\n";
  return kExitOk;
}
