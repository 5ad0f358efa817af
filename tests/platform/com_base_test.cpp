/*
 * Checks the string and GUID helpers: a BSTR carries its own length besides a closing zero, and
 * GUID text is read with or without braces but written in upper case with them.
 */
#include "platform/com/com_base.h"

#include <gtest/gtest.h>

TEST(Bstr, KeepsLengthAndUtf16Text) {
  BSTR text = BstrFromUtf8("Grüße, 世界");
  ASSERT_NE(text, nullptr);
  // Counts UTF-16 units, not bytes: 5 letters, a comma, a space and 2 ideographs make 9, where
  // UTF-8 takes 15.
  EXPECT_EQ(SysStringLen(text), 9u);
  EXPECT_EQ(text[SysStringLen(text)], u'\0');
  EXPECT_EQ(Utf8FromBstr(text), "Grüße, 世界");
  SysFreeString(text);
  EXPECT_EQ(Utf8FromBstr(nullptr), "");
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(Bstr, EmbeddedZeroCountsInLength) {
  const OLECHAR raw[] = {u'a', 0, u'b'};
  BSTR text = SysAllocStringLen(raw, 3);
  EXPECT_EQ(SysStringLen(text), 3u);
  EXPECT_EQ(U16FromBstr(text), std::u16string(raw, 3));
  SysFreeString(text);
}

TEST(Guid, RoundTripsThroughRegistryText) {
  GUID g{};
  ASSERT_TRUE(GuidFromText("{6c994dba-fe83-4b0e-8028-0a9f21381557}", g));
  EXPECT_EQ(GuidText(g), "{6C994DBA-FE83-4B0E-8028-0A9F21381557}");
  EXPECT_EQ(g.Data1, 0x6C994DBAu);
  EXPECT_EQ(g.Data4[7], 0x57);
  GUID again{};
  ASSERT_TRUE(GuidFromText("6C994DBA-FE83-4B0E-8028-0A9F21381557", again));
  EXPECT_EQ(g, again);
}

TEST(Guid, RejectsMalformedText) {
  GUID g{};
  // Besides the empty forms: a last group one digit short, a G that is no hex digit, and a plus
  // where a dash belongs.
  for (const char* bad : {"", "{}", "{6C994DBA-FE83-4B0E-8028-0A9F2138155}",
                          "{6C994DBA-FE83-4B0E-8028-0A9F2138155G}",
                          "{6C994DBA+FE83-4B0E-8028-0A9F21381557}"}) {
    EXPECT_FALSE(GuidFromText(bad, g)) << bad;
  }
}
