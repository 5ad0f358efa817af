/*
 * Both functions print the reason on one line and answer an exit code the caller can return
 * directly.
 */
#include "tools/platformctl/command_family.h"

#include <ostream>

int UsageError(std::ostream& err, std::string_view reason) {
  err << "platformctl: " << reason << "\n";
  return kExitUsage;
}

int Failure(std::ostream& err, std::string_view reason) {
  err << "platformctl: " << reason << "\n";
  return kExitFailed;
}
