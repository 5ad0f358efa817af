// One family of platformctl commands ("reg", "ini", ...): its name, its usage lines and the
// function that runs it with the arguments after the family name.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitMissing = 1;  // the asked-for value is not there
constexpr int kExitUsage = 2;    // bad arguments
constexpr int kExitFailed = 3;   // the input cannot be used or the change cannot be made

using Arguments = std::vector<std::string>;

struct CommandFamily {
  std::string_view name;
  std::string_view usage;
  int (*run)(const Arguments& args, std::ostream& out, std::ostream& err);
};

// One line "platformctl: <reason>" on err; answers kExitUsage.
int UsageError(std::ostream& err, std::string_view reason);
// One line "platformctl: <reason>" on err; answers kExitFailed.
int Failure(std::ostream& err, std::string_view reason);
