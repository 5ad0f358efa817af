// Which addresses Fetchling loads and which it refuses before loading anything.
#include "page_fetcher/fetch_address.h"

#include <gtest/gtest.h>

namespace {

// A row gives the text as typed and one of two outcomes: `loaded` for an address that is accepted,
// or nullptr there and a `cause` to look for. Accepted rows leave `cause` empty because that
// branch does not read it.
struct AddressCase {
  const char* name;
  const char* typed;
  const char* loaded;  // nullptr: refused
  const char* cause;   // a piece of the reason when refused
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of its raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class Addresses : public testing::TestWithParam<AddressCase> {};

TEST_P(Addresses, AreLoadedOrRefusedWithTheirReason) {
  std::string cause;
  const auto url = LoadableAddress(GetParam().typed, &cause);
  if (GetParam().loaded) {
    // ASSERT, not EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(url.has_value()) << cause;
    // toString() keeps a blank readable, so the row with "a b" in its path expects "a b" and not
    // "a%20b".
    EXPECT_EQ(url->toString().toStdString(), GetParam().loaded);
  } else {
    // The message is evaluated only when the check fails, that is when there is a value to
    // dereference.
    EXPECT_FALSE(url.has_value()) << url->toString().toStdString();
    EXPECT_NE(cause.find(GetParam().cause), std::string::npos) << cause;
    EXPECT_NE(cause.find(GetParam().typed), std::string::npos) << "the address is named: " << cause;
  }
}

// The last argument turns each row's name into the test's suffix, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Typed, Addresses,
    testing::Values(
        AddressCase{"web_address", "https://example.org/a?b=c", "https://example.org/a?b=c", ""},
        AddressCase{"as_a_user_types_it", "example.org/page", "http://example.org/page", ""},
        AddressCase{"host_and_port", "127.0.0.1:8080/p", "http://127.0.0.1:8080/p", ""},
        AddressCase{"blanks_around", "  http://example.org/  ", "http://example.org/", ""},
        AddressCase{"blank_in_the_path", "http://example.org/a b", "http://example.org/a b", ""},
        AddressCase{"page_file", "file:///tmp/dropped page.html", "file:///tmp/dropped page.html", ""},
        AddressCase{"words", "not an address", nullptr, "not an address"},
        AddressCase{"blank_in_the_host", "http://a b/", nullptr, "not an address"},
        AddressCase{"open_bracket", "http://[::1/", nullptr, "not an address"},
        AddressCase{"scheme_alone", "http://", nullptr, "no host"},
        AddressCase{"ftp", "ftp://example.org/f", nullptr, "does not load ftp:"},
        AddressCase{"mail", "mailto:a@example.org", nullptr, "does not load mailto:"},
        AddressCase{"engine_page", "about:blank", nullptr, "does not load about:"},
        AddressCase{"script", "javascript:alert(1)", nullptr, "does not load javascript:"},
        AddressCase{"data", "data:text/html,hi", nullptr, "does not load data:"},
        AddressCase{"source_view", "view-source:http://example.org/", nullptr,
                    "does not load view-source:"}),
    [](const testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

}  // namespace
