/*
 * Maps charset names to code page numbers through a fixed table, scanned from the top until a name
 * matches. Case is ignored for ASCII letters only, so the result does not depend on the locale.
 * Names are compared as given, without trimming: a leading blank or a quote makes a known name
 * unknown.
 */
#include "shared_capture/text_helpers/text_helpers.h"

#include "shared_capture/text_helpers/ascii_case.h"

#include <cstring>

namespace {

// Grouped by code page. Note that "euc-jp" maps to 932, and every Latin-1 and US-ASCII alias to
// 1252, as the pages this system reads are decoded.
constexpr CharsetRow kRows[] = {
    {"ibm852", 852},
    {"ibm866", 866},
    {"windows-874", 874},
    {"csshiftjis", 932}, {"euc-jp", 932}, {"ms_kanji", 932}, {"shift-jis", 932},
    {"shift_jis", 932}, {"x-sjis", 932},
    {"chinese", 936}, {"csgb2312", 936}, {"csiso58gb231280", 936}, {"gb2312", 936}, {"gbk", 936},
    {"gb_2312-80", 936}, {"hz-gb-2312", 936}, {"iso-ir-58", 936},
    {"cseuckr", 949}, {"csksc56011987", 949}, {"euc-kr", 949}, {"iso-ir-149", 949},
    {"korean", 949}, {"ks-c-5601", 949}, {"ks-c-5601-1987", 949}, {"ks_c_5601", 949},
    {"ks_c_5601-1987", 949}, {"ks_c_5601-1989", 949}, {"ksc-5601", 949}, {"ksc5601", 949},
    {"ksc_5601", 949},
    {"big5", 950}, {"csbig5", 950}, {"x-x-big5", 950},
    {"windows-1250", 1250}, {"x-cp1250", 1250},
    {"windows-1251", 1251}, {"x-cp1251", 1251},
    {"ansi_x3.4-1968", 1252}, {"ansi_x3.4-1986", 1252}, {"ascii", 1252}, {"cp367", 1252},
    {"cp819", 1252}, {"csascii", 1252}, {"ibm367", 1252}, {"ibm819", 1252},
    {"iso-8859-1", 1252}, {"iso-ir-100", 1252}, {"iso-ir-6", 1252}, {"iso646-us", 1252},
    {"iso8859-1", 1252}, {"iso_646.irv:1991", 1252}, {"iso_8859-1", 1252},
    {"iso_8859-1:1987", 1252}, {"latin1", 1252}, {"us", 1252}, {"us-ascii", 1252},
    {"windows-1252", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"csisolatinhebrew", 1255}, {"hebrew", 1255}, {"iso-8859-8", 1255}, {"iso-ir-138", 1255},
    {"iso_8859-8", 1255}, {"iso_8859-8:1988", 1255}, {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"windows-1257", 1257},
    {"windows-1258", 1258},
    {"cskoi8r", 20866}, {"koi8-r", 20866},
    {"csisolatin2", 28592}, {"iso-8859-2", 28592}, {"iso-ir-101", 28592}, {"iso8859-2", 28592},
    {"iso_8859-2", 28592}, {"iso_8859-2:1987", 28592}, {"l2", 28592}, {"latin2", 28592},
    {"iso-2022-jp", 50220},
    {"csiso2022jp", 50221},
    {"csiso2022kr", 50225}, {"iso-2022-kr", 50225},
    {"cseucpkdfmtjapanese", 51932}, {"extended_unix_code_packed_format_for_japanese", 51932},
    {"x-euc", 51932}, {"x-euc-jp", 51932},
    {"utf-7", 65000},
    {"utf-8", 65001},
};

// Catches a row lost or added by accident at compile time; a deliberate change to the table has to
// change this number too.
static_assert(std::size(kRows) == 89);

}  // namespace

// The span refers to the static array itself, so it stays valid for the whole run of the program.
std::span<const CharsetRow> CharsetTable() { return kRows; }

// Zero stands for a null or unknown name and cannot be mistaken for a match, because no row
// carries code page 0.
unsigned CodePageOfCharset(const char* charset) {
  if (charset == nullptr) return 0;
  for (const CharsetRow& row : kRows) {
    // The + 1 takes the terminator into the comparison, so only whole names match. "BIG5" finds
    // 950, but "big5-x" fails at the fifth byte, where the row's zero meets '-'; with the bare
    // length, the row "us" would also accept any longer name starting with those letters.
    if (EqualNoCase(row.name, charset, std::strlen(row.name) + 1)) return row.codePage;
  }
  return 0;
}
