#include "outside/quillbox_api/search_query.h"

#include <vector>

namespace book {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A string of the query language: in double quotes, a quote inside written twice.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// True when the text holds a letter or digit, that is something the index keeps as a word.
// Bytes of UTF-8 sequences count: non-ASCII text is left to the tokenizer.
bool HoldsWord(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
      return true;
  }
  return false;
}

}  // namespace

std::string FullTextQuery(std::string_view typed) {
  std::vector<std::string> terms;
  std::size_t at = 0;
  while (at < typed.size()) {
    if (IsBlank(typed[at])) {
      ++at;
      continue;
    }
    if (typed[at] == '"') {
      // A phrase runs to the closing quote, or to the end when none follows.
      const std::size_t close = typed.find('"', at + 1);
      const std::size_t end = close == std::string_view::npos ? typed.size() : close;
      const std::string_view phrase = typed.substr(at + 1, end - at - 1);
      if (HoldsWord(phrase)) terms.push_back(Quoted(phrase));
      at = close == std::string_view::npos ? typed.size() : close + 1;
      continue;
    }
    std::size_t end = at;
    while (end < typed.size() && !IsBlank(typed[end]) && typed[end] != '"') ++end;
    std::string_view word = typed.substr(at, end - at);
    at = end;
    bool prefix = false;
    while (!word.empty() && word.back() == '*') {
      prefix = true;
      word.remove_suffix(1);
    }
    if (!HoldsWord(word)) continue;
    terms.push_back(Quoted(word) + (prefix ? " *" : ""));
  }
  std::string query;
  for (const std::string& term : terms) {
    if (!query.empty()) query += " AND ";
    query += term;
  }
  return query;
}

}  // namespace book
