#include "shared_capture/code_pages/code_pages.h"

#include <array>
#include <utility>

const char* IconvNameOfCodePage(UINT codePage) {
  // 50220 and 50221 differ on Windows only in how half-width katakana are written on output;
  // iconv has one ISO-2022-JP family, and the plain form is the one every reader accepts.
  static constexpr std::array<std::pair<UINT, const char*>, 25> kNames{{
      {CP_ACP, "UTF-8"},        {852, "CP852"},       {866, "CP866"},
      {874, "CP874"},           {932, "CP932"},       {936, "CP936"},
      {949, "CP949"},           {950, "CP950"},       {1250, "CP1250"},
      {1251, "CP1251"},         {1252, "CP1252"},     {1253, "CP1253"},
      {1254, "CP1254"},         {1255, "CP1255"},     {1256, "CP1256"},
      {1257, "CP1257"},         {1258, "CP1258"},     {20866, "KOI8-R"},
      {28592, "ISO-8859-2"},    {50220, "ISO-2022-JP"}, {50221, "ISO-2022-JP"},
      {50225, "ISO-2022-KR"},   {51932, "EUC-JP"},    {CP_UTF7, "UTF-7"},
      {CP_UTF8, "UTF-8"},
  }};
  for (const auto& [page, name] : kNames) {
    if (page == codePage) return name;
  }
  return nullptr;
}
