// The addresses a batch pattern produces: the marker "(*)" replaced by each number of a range
// (with at least a given number of digits) or by each character of a letter range.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace batch {

inline constexpr char kMarker[] = "(*)";
// The widest number the "Wildcard bytes" edit can ask for; a larger typed value counts as this,
// so a typing slip cannot make every address megabytes long.
inline constexpr int kMaxDigits = 64;

bool HasMarker(const std::string& pattern);
// Every "(*)" replaced by `value`; all else, "%" included, left as it is.
std::string InsertValue(const std::string& pattern, const std::string& value);
// Decimal with at least `digits` characters, zeros after the sign and before the digits.
std::string NumberText(long long value, int digits);
// Leading blanks skipped, an optional sign, digits up to the first non-digit; 0 without digits.
// Values beyond the int range are clamped.
int ToInt(const std::string& text);
// The "Wildcard bytes" edit: ToInt, then bounded to 0..kMaxDigits.
int DigitsOf(const std::string& text);
// A letter edit holding exactly one character that is A-Z or a-z.
std::optional<char> LetterOf(const std::string& text);
// Exactly one character (of any kind).
bool IsOneCharacter(const std::string& text);

// The preview "first\r\n...\r\nlast".
std::string Preview(const std::string& first, const std::string& last);

// The addresses from `first` up to `last` inclusive; none when first > last.
std::vector<std::string> NumberAddresses(const std::string& pattern, int first, int last,
                                         int digits);
// The addresses for every character code from `first` to `last` inclusive; none when last < first.
std::vector<std::string> LetterAddresses(const std::string& pattern, char first, char last);

}  // namespace batch
