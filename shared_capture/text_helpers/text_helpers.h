// Text helpers shared by the capture paths and the help-project optimizer: the charset-name
// table, charset lookup in HTML, case-blind marker search and insertion, the "HTML Format"
// header, UTF-8 decoding, the link test and the base address of a page address.
#pragma once

#include "platform/com/com_base.h"

#include <memory>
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

// A new zero-terminated copy of `text` with `insertion` placed right after the first occurrence
// of `marker` (FindNoCase), or in front of the whole text when the marker is absent. Null
// arguments count as empty texts; nullptr only when memory runs out.
std::unique_ptr<char[]> InsertAfterMarker(const char* text, const char* insertion,
                                          const char* marker);

// "HTML Format" data: sets `sourceUrl` to the value of its "SourceURL:" line (case-sensitive;
// leading blanks kept; a carriage return before the line feed dropped) when there is one, and
// returns the first '<' of the whole data, or nullptr.
const char* ReadSourceUrl(const char* data, std::string& sourceUrl);

// The UTF-8 text decoded into a new BSTR (free with SysFreeString); nullptr when it decodes to
// no characters. Invalid sequences become U+FFFD.
BSTR DecodeUtf8(const char* utf8);

// 1 when the text is not empty, holds no carriage return or line feed and begins, without
// regard to case, with "http://", "https://" or "file://"; else 0.
int IsLink(const char* text);

// The address cut before its first '?' and then after its last '/' (kept); without a '/' the
// (cut) address itself.
std::string BaseAddress(const std::string& address);
