// Text helpers shared by the capture paths and the help-project optimizer: the charset-name
// table, charset lookup in HTML, and case-blind marker search.
#pragma once

#include <span>
#include <string>

struct CharsetRow {
  const char* name;  // lower-case ASCII; no two rows are equal, even without regard to case
  unsigned codePage;
};

// The 89 rows of the charset-name table.
std::span<const CharsetRow> CharsetTable();

// Code page of the row whose name equals `charset` without regard to ASCII case; 0 when no row
// matches or `charset` is null.
unsigned CodePageOfCharset(const char* charset);

// Finds "charset=" (without regard to case) in `html`. The name runs from after the "=" up to the
// first double quote or '>' after it, whichever comes first. Returns 1 and sets `name` (which may
// be empty) when such a name is declared; 0 otherwise, leaving `name` alone.
int ReadCharset(const char* html, std::string& name);

// First position in `text` where `marker` occurs, comparing bytes without regard to ASCII case;
// nullptr when it does not occur or either argument is null. An empty marker matches at the start.
const char* FindNoCase(const char* text, const char* marker);
