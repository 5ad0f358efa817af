/*
 * Turns the values of a range into text and puts each in place of the marker, giving one address
 * per value. NumberAddresses formats through NumberText, LetterAddresses uses one-character
 * strings, and both end in InsertValue. The remaining functions mostly interpret typed text, and
 * none keeps state between calls.
 */
#include "task_manager/dialogs/batch_pattern.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace batch {

bool HasMarker(const std::string& pattern) { return pattern.find(kMarker) != std::string::npos; }

std::string InsertValue(const std::string& pattern, const std::string& value) {
  std::string result;
  const std::size_t markerLength = std::strlen(kMarker);
  std::size_t from = 0;
  // The search runs over the pattern, not the result, so a marker inside the value is not replaced
  // again. "a(*)b(*)" with "7" gives "a7b7".
  for (std::size_t at; (at = pattern.find(kMarker, from)) != std::string::npos;
       from = at + markerLength) {
    result.append(pattern, from, at - from).append(value);
  }
  return result.append(pattern, from, std::string::npos);
}

std::string NumberText(long long value, int digits) {
  const bool negative = value < 0;
  // Negated as unsigned, because the lowest long long has no positive counterpart.
  std::string magnitude =
      std::to_string(negative ? -static_cast<unsigned long long>(value)
                              : static_cast<unsigned long long>(value));
  // The sign takes one place of the width: -5 with 3 digits pads "5" to 2 and gives "-05". The
  // width can be -1, hence the signed comparison below.
  const int width = std::clamp(digits, 0, kMaxDigits) - (negative ? 1 : 0);
  if (static_cast<int>(magnitude.size()) < width) {
    magnitude.insert(0, static_cast<std::size_t>(width) - magnitude.size(), '0');
  }
  return negative ? "-" + magnitude : magnitude;
}

int ToInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Capped at each step, so a digit string of any length cannot overflow. The cap is one above
    // INT_MAX so that INT_MIN can still be reached after the sign.
    value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL + INT_MAX);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int DigitsOf(const std::string& text) { return std::clamp(ToInt(text), 0, kMaxDigits); }

bool IsOneCharacter(const std::string& text) {
  if (text.empty()) return false;
  // One UTF-8 character: a lead byte and its continuation bytes only.
  for (std::size_t i = 1; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

std::optional<char> LetterOf(const std::string& text) {
  if (text.size() != 1) return std::nullopt;
  const char c = text[0];
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return c;
  return std::nullopt;
}

std::string Preview(const std::string& first, const std::string& last) {
  return first + "\r\n...\r\n" + last;
}

std::vector<std::string> NumberAddresses(const std::string& pattern, int first, int last,
                                         int digits) {
  std::vector<std::string> addresses;
  if (first > last) return addresses;
  // Widened before subtracting, since the span of two ints may not fit an int.
  addresses.reserve(static_cast<std::size_t>(static_cast<long long>(last) - first + 1));
  // With an int counter, a last of INT_MAX would never end the loop.
  for (long long value = first; value <= last; ++value) {
    addresses.push_back(InsertValue(pattern, NumberText(value, digits)));
  }
  return addresses;
}

std::vector<std::string> LetterAddresses(const std::string& pattern, char first, char last) {
  std::vector<std::string> addresses;
  // The range follows character codes, so 'Y' to 'b' also yields the six characters between 'Z'
  // and 'a'.
  for (int code = static_cast<unsigned char>(first); code <= static_cast<unsigned char>(last);
       ++code) {
    addresses.push_back(InsertValue(pattern, std::string(1, static_cast<char>(code))));
  }
  return addresses;
}

}  // namespace batch
