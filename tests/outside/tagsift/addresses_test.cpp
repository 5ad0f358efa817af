/*
 * Checks how the library joins, splits, compares and escapes addresses. The table-driven cases go
 * through Resolve, which turns the C-style answer (a flag and a filled buffer) into a pair, so
 * that one comparison covers both. Web addresses must come out as RFC 3986 resolves them, while
 * addresses on the local disk come out as plain decoded paths. The other tests call most functions
 * directly, and a refused address must give 0 and an empty buffer.
 */
#include "tests/outside/tagsift/tagsift_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

namespace {

class AddressTest : public testing::Test {
 protected:
  // A fatal failure here keeps googletest from running the test body, so no test calls through a
  // library that did not load completely.
  void SetUp() override { ASSERT_TRUE(lib.Complete()); }
  std::pair<int, std::string> Resolve(const std::string& address, const std::string& base) {
    // The buffer starts with text, so a refused call passes the tests only if it clears the buffer
    // itself.
    char result[TAGSIFT_BUFFER_SIZE] = "junk";
    const int ok = lib.BuildAbsURL(address.c_str(), base.c_str(), result);
    // The pair's string copies the buffer, which ends with this function.
    return {ok, result};
  }
  TagsiftLibrary lib;
};

struct ResolveCase {
  const char* label;
  const char* address;
  const char* expected;
};

// RFC 3986 section 5.4: every normal and abnormal example, against its base.
class Rfc3986Examples : public AddressTest, public testing::WithParamInterface<ResolveCase> {};

TEST_P(Rfc3986Examples, ResolveAsTheRfcSays) {
  EXPECT_EQ(Resolve(GetParam().address, "http://a/b/c/d;p?q"),
            std::make_pair(1, std::string(GetParam().expected)));
}

// Relative names replace what follows the last slash of the base path: /b/c/d;p gives /b/c/, so
// "g" becomes /b/c/g and "../g" becomes /b/g. An address that starts with "?" keeps d;p and
// replaces the query, and one with just a fragment keeps the query too. The label becomes part of
// the test's name, so it must be unique in its list and fit an identifier.
INSTANTIATE_TEST_SUITE_P(
    Normal, Rfc3986Examples,
    testing::Values(ResolveCase{"Scheme", "g:h", "g:h"}, ResolveCase{"Name", "g", "http://a/b/c/g"},
                    ResolveCase{"DotSlashName", "./g", "http://a/b/c/g"},
                    ResolveCase{"NameSlash", "g/", "http://a/b/c/g/"},
                    ResolveCase{"Absolute", "/g", "http://a/g"},
                    ResolveCase{"Authority", "//g", "http://g"},
                    ResolveCase{"Query", "?y", "http://a/b/c/d;p?y"},
                    ResolveCase{"NameQuery", "g?y", "http://a/b/c/g?y"},
                    ResolveCase{"Fragment", "#s", "http://a/b/c/d;p?q#s"},
                    ResolveCase{"NameFragment", "g#s", "http://a/b/c/g#s"},
                    ResolveCase{"NameQueryFragment", "g?y#s", "http://a/b/c/g?y#s"},
                    ResolveCase{"Parameter", ";x", "http://a/b/c/;x"},
                    ResolveCase{"NameParameter", "g;x", "http://a/b/c/g;x"},
                    ResolveCase{"NameParameterQueryFragment", "g;x?y#s", "http://a/b/c/g;x?y#s"},
                    ResolveCase{"Empty", "", "http://a/b/c/d;p?q"},
                    ResolveCase{"Dot", ".", "http://a/b/c/"},
                    ResolveCase{"DotSlash", "./", "http://a/b/c/"},
                    ResolveCase{"DotDot", "..", "http://a/b/"},
                    ResolveCase{"DotDotSlash", "../", "http://a/b/"},
                    ResolveCase{"DotDotName", "../g", "http://a/b/g"},
                    ResolveCase{"TwoUp", "../..", "http://a/"},
                    ResolveCase{"TwoUpSlash", "../../", "http://a/"},
                    ResolveCase{"TwoUpName", "../../g", "http://a/g"}),
    [](const auto& info) { return std::string(info.param.label); });

// Going up stops at the root: "../../../g" removes c and b, finds nothing left for the third step
// and gives /g. Dot segments count in the path alone, so "g?y/../x" keeps its query untouched,
// whereas "g;x=1/../y" loses the segment "g;x=1". Dots that are part of a name, as in "..g", are
// ordinary characters.
INSTANTIATE_TEST_SUITE_P(
    Abnormal, Rfc3986Examples,
    testing::Values(ResolveCase{"ThreeUp", "../../../g", "http://a/g"},
                    ResolveCase{"FourUp", "../../../../g", "http://a/g"},
                    ResolveCase{"RootDot", "/./g", "http://a/g"},
                    ResolveCase{"RootDotDot", "/../g", "http://a/g"},
                    ResolveCase{"TrailingDot", "g.", "http://a/b/c/g."},
                    ResolveCase{"LeadingDot", ".g", "http://a/b/c/.g"},
                    ResolveCase{"TrailingDotDot", "g..", "http://a/b/c/g.."},
                    ResolveCase{"LeadingDotDot", "..g", "http://a/b/c/..g"},
                    ResolveCase{"DotThenUp", "./../g", "http://a/b/g"},
                    ResolveCase{"DotAtEnd", "./g/.", "http://a/b/c/g/"},
                    ResolveCase{"DotInside", "g/./h", "http://a/b/c/g/h"},
                    ResolveCase{"UpInside", "g/../h", "http://a/b/c/h"},
                    ResolveCase{"ParameterDot", "g;x=1/./y", "http://a/b/c/g;x=1/y"},
                    ResolveCase{"ParameterUp", "g;x=1/../y", "http://a/b/c/y"},
                    ResolveCase{"DotInQuery", "g?y/./x", "http://a/b/c/g?y/./x"},
                    ResolveCase{"UpInQuery", "g?y/../x", "http://a/b/c/g?y/../x"},
                    ResolveCase{"DotInFragment", "g#s/./x", "http://a/b/c/g#s/./x"},
                    ResolveCase{"UpInFragment", "g#s/../x", "http://a/b/c/g#s/../x"},
                    ResolveCase{"StrictSchemeWithoutAuthority", "http:g", "http:g"}),
    [](const auto& info) { return std::string(info.param.label); });

// A result of 0 goes with an empty expected text, since a refusal must also clear the buffer.
struct LocalCase {
  const char* label;
  const char* address;
  const char* base;
  int result;
  const char* expected;
};

class LocalResolution : public AddressTest, public testing::WithParamInterface<LocalCase> {};

TEST_P(LocalResolution, GivesPathsAsTheComparisonReportsThem) {
  EXPECT_EQ(Resolve(GetParam().address, GetParam().base),
            std::make_pair(GetParam().result, std::string(GetParam().expected)));
}

// Local results are file names, not addresses: %20 becomes a blank and the query and fragment go,
// so "../img/x.png?v=2#top" from /srv/site/page.html gives /srv/img/x.png. In a base given as a
// plain path, "#" and "%" are ordinary characters and must survive. An escaped zero byte is
// refused because it would end the C string early. With an empty base, an address that has its own
// scheme still resolves, but a relative one has nothing to build on.
INSTANTIATE_TEST_SUITE_P(
    Files, LocalResolution,
    testing::Values(
        LocalCase{"EscapesDecoded", "page_files/a%20b.png", "file:///srv/site/page.html", 1,
                  "/srv/site/page_files/a b.png"},
        LocalCase{"BaseAsPlainPath", "page_files/x.png", "/srv/site/page.html", 1,
                  "/srv/site/page_files/x.png"},
        LocalCase{"BlanksAroundAddressIgnored", "  page_files/x.png\n", "/srv/site/page.html", 1,
                  "/srv/site/page_files/x.png"},
        LocalCase{"QueryAndFragmentDropped", "../img/x.png?v=2#top", "/srv/site/page.html", 1,
                  "/srv/img/x.png"},
        LocalCase{"AbsolutePathStays", "/abs/x.png", "/srv/site/page.html", 1, "/abs/x.png"},
        LocalCase{"FileAddress", "file:///other/y.png", "/srv/site/page.html", 1, "/other/y.png"},
        LocalCase{"LocalhostAuthority", "file://localhost/z.png", "", 1, "/z.png"},
        LocalCase{"HashAndPercentInFolderNames", "p_files/x.png", "/srv/a#b/100%/page.html", 1,
                  "/srv/a#b/100%/p_files/x.png"},
        LocalCase{"RawNonAsciiName", "caf\xC3\xA9.png", "/srv/page.html", 1, "/srv/caf\xC3\xA9.png"},
        LocalCase{"WebAddressFromLocalPage", "http://h/x.png", "/srv/page.html", 1, "http://h/x.png"},
        LocalCase{"EscapedZeroByteRefused", "a%00b.png", "/srv/page.html", 0, ""},
        LocalCase{"EmptyBaseResolvesAbsoluteOnly", "http://h/a/../b", "", 1, "http://h/b"},
        LocalCase{"EmptyBaseRelativeHasNoForm", "rel/x.htm", "", 0, ""},
        LocalCase{"SchemeLowerCased", "HTTP://Host/X", "", 1, "http://Host/X"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AddressTest, AnswerThatDoesNotFitIsEmpty) {
  // The address alone is as long as the whole buffer, so there is no room even for its terminator,
  // let alone the base in front.
  EXPECT_EQ(Resolve(std::string(TAGSIFT_BUFFER_SIZE, 'a'), "http://h/"),
            std::make_pair(0, std::string()));
  // A null address is refused in the same way, and the buffer is cleared here too.
  char result[TAGSIFT_BUFFER_SIZE] = "junk";
  EXPECT_EQ(lib.BuildAbsURL(nullptr, "http://h/", result), 0);
  EXPECT_STREQ(result, "");
}

// The base keeps the query and drops the fragment; the root keeps the host and port but nothing of
// the path. Plain paths come back as file addresses with their blanks escaped, the reverse of what
// BuildAbsURL does for local results.
TEST_F(AddressTest, BaseAndRootOfDocuments) {
  char out[TAGSIFT_BUFFER_SIZE];
  EXPECT_EQ(lib.GetBaseURL("http://h/d/p.htm?q#frag", out), 1);
  EXPECT_STREQ(out, "http://h/d/p.htm?q");
  EXPECT_EQ(lib.GetBaseURL("/srv/a b/p.htm", out), 1);
  EXPECT_STREQ(out, "file:///srv/a%20b/p.htm");
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(lib.GetBaseURL("p.htm", out), 1);
  EXPECT_EQ(std::string(out), "file://" + std::string(cwd) + (std::string(cwd) == "/" ? "" : "/") + "p.htm");
  EXPECT_EQ(lib.GetBaseURL("", out), 0);
  EXPECT_STREQ(out, "");

  EXPECT_EQ(lib.GetRootURL("http://h:8/d/p.htm", out), 1);
  EXPECT_STREQ(out, "http://h:8/");
  EXPECT_EQ(lib.GetRootURL("/srv/p.htm", out), 1);
  EXPECT_STREQ(out, "file:///");
}

TEST_F(AddressTest, LocalEqualAndEscapes) {
  EXPECT_EQ(lib.IsLocalURL("/x/y.htm"), 1);
  EXPECT_EQ(lib.IsLocalURL("FILE:///x"), 1);
  EXPECT_EQ(lib.IsLocalURL("http://x/"), 0);
  // A relative name is not reported as local, because nothing in it says where its base lies.
  EXPECT_EQ(lib.IsLocalURL("y.htm"), 0);

  // Both sides are normalised before they are compared: the case of scheme and host is ignored,
  // and "/./c/../b" shrinks to "/b".
  EXPECT_EQ(lib.IsEqualURL("HTTP://A/b", "http://a/b"), 1);
  EXPECT_EQ(lib.IsEqualURL("http://a/./c/../b", "http://a/b"), 1);
  EXPECT_EQ(lib.IsEqualURL("http://a/b", "http://a/c"), 0);
  // Relative addresses do not count as equal even when their texts match.
  EXPECT_EQ(lib.IsEqualURL("b", "b"), 0);

  char out[TAGSIFT_BUFFER_SIZE];
  // The %20 already present stays as it is instead of turning into %2520, and the two bytes of the
  // accented letter are escaped one by one.
  EXPECT_EQ(lib.EscapeURL("a b%20\"c\xC3\xA9{}", out), 1);
  EXPECT_STREQ(out, "a%20b%20%22c%C3%A9%7B%7D");
  // Only a percent sign with two hex digits is decoded. "%2g", "%zz" and the cut-off "%2" stay as
  // text, and the call still succeeds.
  EXPECT_EQ(lib.UnescapeURL("a%20b%2g%zz%2", out), 1);
  EXPECT_STREQ(out, "a b%2g%zz%2");
}

}  // namespace
