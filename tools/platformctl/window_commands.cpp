/*
 * Finds a top-level window by its exact text and either prints its handle or posts one message to
 * it. RunWindowCommand picks the handler from the first word and passes on the full argument list,
 * so the counts the handlers check include that word.
 */
#include "tools/platformctl/window_commands.h"

#include "platform/windows/window_station.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <ostream>

namespace {

template <typename Number>
bool ParseDecimal(const std::string& text, Number* value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, *value, 10);
  return error == std::errc() && stop == end;
}

int Find(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return UsageError(err, "window find takes one window text");
  const HWND window = FindWindow(nullptr, args[1].c_str());
  // No match is reported through the exit code alone, with nothing printed.
  if (!window) return kExitMissing;
  out << HandleNumber(window) << "\n";
  return kExitOk;
}

int Post(const Arguments& args, std::ostream& out, std::ostream& err) {
  (void)out;
  if (args.size() != 5) return UsageError(err, "window post takes TEXT MSG WPARAM LPARAM");
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  if (!ParseDecimal(args[2], &message)) {
    return UsageError(err, "MSG must be a decimal number from 0 to 4294967295: " + args[2]);
  }
  // The second test matters where WPARAM is narrower than 64 bits; without it the later cast would
  // silently drop the high bits.
  if (!ParseDecimal(args[3], &wParam) || wParam > std::numeric_limits<WPARAM>::max()) {
    return UsageError(err, "WPARAM must be an unsigned decimal number: " + args[3]);
  }
  if (!ParseDecimal(args[4], &lParam)) {
    return UsageError(err, "LPARAM must be a decimal number: " + args[4]);
  }
  // The lookup follows the parsing, so malformed numbers give a usage error whether or not the
  // window exists.
  const HWND window = FindWindow(nullptr, args[1].c_str());
  if (!window) return kExitMissing;
  if (!PostMessage(window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam))) {
    return Failure(err, "the window \"" + args[1] + "\" did not take the message");
  }
  return kExitOk;
}

}  // namespace

int RunWindowCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "window needs find or post");
  if (args[0] == "find") return Find(args, out, err);
  if (args[0] == "post") return Post(args, out, err);
  return UsageError(err, "unknown window command \"" + args[0] + "\"");
}
