// The URL interface's setters: each case starts from an address, assigns
// one attribute and checks the resulting serialisation.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "url/url.h"

namespace corvane::url {
namespace {

// One row of the tables: parse `start`, apply `setter` with `value`, then compare the
// serialisation with `expected`.
struct SetterCase {
  const char* start;
  // Holds one of the set_* free functions, called as setter(url, value).
  std::function<void(Url&, std::string_view)> setter;
  // The setter's name as text, used only by PrintTo.
  const char* name;
  std::string value;
  const char* expected;
};

void PrintTo(const SetterCase& c, std::ostream* os) {
  *os << c.start << " ." << c.name << " = \"" << c.value << '"';
}

class Setters : public testing::TestWithParam<SetterCase> {};

TEST_P(Setters, ProduceTheExpectedAddress) {
  const SetterCase& c = GetParam();
  std::optional<Url> url = parse(c.start);
  // Stops the case before `*url` could dereference an empty optional.
  ASSERT_TRUE(url.has_value());
  c.setter(*url, c.value);
  EXPECT_EQ(url->href(), c.expected);
  // Whatever a setter does, the result stays a valid address.
  std::optional<Url> reparsed = parse(url->href());
  ASSERT_TRUE(reparsed.has_value());
  EXPECT_EQ(reparsed->href(), url->href());
}

// SETTER(set_port) expands to `set_port, "set_port"`, filling the `setter` and `name` fields in
// order from one token.
#define SETTER(fn) fn, #fn

// One case per line reads best in these tables.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Protocol, Setters, testing::Values(
    SetterCase{"http://example.net/", SETTER(set_protocol), "https", "https://example.net/"},
    SetterCase{"http://example.net:443/", SETTER(set_protocol), "https", "https://example.net/"},  // now the default
    SetterCase{"http://example.net/", SETTER(set_protocol), "wss:junk", "wss://example.net/"},
    SetterCase{"http://example.net/", SETTER(set_protocol), "ht\ttps", "https://example.net/"},
    SetterCase{"http://example.net/", SETTER(set_protocol), "foo", "http://example.net/"},  // special stays special
    SetterCase{"foo://example.net/", SETTER(set_protocol), "http", "foo://example.net/"},
    SetterCase{"foo://example.net/", SETTER(set_protocol), "bar", "bar://example.net/"},
    SetterCase{"http://user@example.net/", SETTER(set_protocol), "file", "http://user@example.net/"},
    SetterCase{"http://example.net:8080/", SETTER(set_protocol), "file", "http://example.net:8080/"},
    SetterCase{"file:///x", SETTER(set_protocol), "http", "file:///x"},  // empty host can't go
    SetterCase{"http://example.net/", SETTER(set_protocol), "", "http://example.net/"},
    SetterCase{"http://example.net/", SETTER(set_protocol), "1http", "http://example.net/"}));

// Usernames and passwords are encoded with the Userinfo set: space becomes %20, '@' %40, ':' %3A
// and '/' %2F. An empty username still keeps ":b@", while an empty password drops the ':' as well.
// Addresses under file, with an empty host, or with an opaque path such as mailto:x are left
// unchanged.
INSTANTIATE_TEST_SUITE_P(Credentials, Setters, testing::Values(
    SetterCase{"http://example.net/", SETTER(set_username), "me @:", "http://me%20%40%3A@example.net/"},
    SetterCase{"http://example.net/", SETTER(set_password), "p/w", "http://:p%2Fw@example.net/"},
    SetterCase{"http://a:b@example.net/", SETTER(set_username), "", "http://:b@example.net/"},
    SetterCase{"http://a:b@example.net/", SETTER(set_password), "", "http://a@example.net/"},
    SetterCase{"file:///x", SETTER(set_username), "me", "file:///x"},
    SetterCase{"foo:///x", SETTER(set_username), "me", "foo:///x"},  // empty host
    SetterCase{"mailto:x", SETTER(set_password), "me", "mailto:x"}));

// A host value may carry a port. "bad" is ignored while the host still applies, and ":80" falls
// away as the default. Text from '/' or '?' on is dropped, and the host is lower-cased. An empty
// or invalid host leaves a special address unchanged, but a non-special one without credentials
// may empty its host. Under file, "localhost" becomes the empty host and ports are refused.
// set_hostname refuses any value that carries a port.
INSTANTIATE_TEST_SUITE_P(Host, Setters, testing::Values(
    SetterCase{"http://example.net/p", SETTER(set_host), "example.com:8080", "http://example.com:8080/p"},
    SetterCase{"http://example.net:8080/p", SETTER(set_host), "example.com", "http://example.com:8080/p"},
    SetterCase{"http://example.net/", SETTER(set_host), "example.com:bad", "http://example.com/"},  // host applies
    SetterCase{"http://example.net/", SETTER(set_host), "example.com:80", "http://example.com/"},
    SetterCase{"http://example.net/", SETTER(set_host), "EXAMPLE.com/path?x", "http://example.com/"},
    SetterCase{"http://example.net/", SETTER(set_host), "[::1]:99", "http://[::1]:99/"},
    SetterCase{"http://example.net/", SETTER(set_host), "", "http://example.net/"},
    SetterCase{"http://example.net/", SETTER(set_host), "a b", "http://example.net/"},
    SetterCase{"foo://example.net/", SETTER(set_host), "", "foo:///"},
    SetterCase{"foo://user@example.net/", SETTER(set_host), "", "foo://user@example.net/"},
    SetterCase{"mailto:x", SETTER(set_host), "example.com", "mailto:x"},
    SetterCase{"file://y/", SETTER(set_host), "localhost", "file:///"},
    SetterCase{"file://y/", SETTER(set_host), "x:8080", "file://y/"},
    SetterCase{"http://example.net:8080/", SETTER(set_hostname), "example.com", "http://example.com:8080/"},
    SetterCase{"http://example.net:8080/", SETTER(set_hostname), "example.com:99", "http://example.net:8080/"},
    SetterCase{"http://example.net/", SETTER(set_hostname), "[::1]", "http://[::1]/"}));

// A port takes its leading digits, so "8080abc" gives 8080 and leading zeros give 81. "80" is the
// http default and is dropped, and "" clears the port. 65536 is out of range, and "abc" has no
// digits, so both leave the address unchanged.
INSTANTIATE_TEST_SUITE_P(Port, Setters, testing::Values(
    SetterCase{"http://example.net/", SETTER(set_port), "8080abc", "http://example.net:8080/"},
    SetterCase{"http://example.net:8080/", SETTER(set_port), "80", "http://example.net/"},
    SetterCase{"http://example.net:8080/", SETTER(set_port), "", "http://example.net/"},
    SetterCase{"http://example.net:8080/", SETTER(set_port), "65536", "http://example.net:8080/"},
    SetterCase{"http://example.net:8080/", SETTER(set_port), "abc", "http://example.net:8080/"},
    SetterCase{"http://example.net/", SETTER(set_port), "00000000000000000000000081", "http://example.net:81/"},
    SetterCase{"file:///x", SETTER(set_port), "8", "file:///x"}));

// "c/../d e" loses "c" to ".." and gets %20 for the space, and '?' and '#' are escaped because the
// whole value is a path. A hostless non-special path starting "//" gains "/." so that reparsing
// cannot read "x" as a host. The file drive "C|" becomes "C:" and ".." cannot pop it.
INSTANTIATE_TEST_SUITE_P(Path, Setters, testing::Values(
    SetterCase{"http://example.net/a/b", SETTER(set_pathname), "c/../d e", "http://example.net/d%20e"},
    SetterCase{"http://example.net/a", SETTER(set_pathname), "?x#y", "http://example.net/%3Fx%23y"},
    SetterCase{"http://example.net/a", SETTER(set_pathname), "", "http://example.net/"},
    SetterCase{"http://example.net/a", SETTER(set_pathname), "\\x\\y", "http://example.net/x/y"},
    SetterCase{"foo://host/a", SETTER(set_pathname), "", "foo://host"},
    SetterCase{"foo:/a", SETTER(set_pathname), "", "foo:/"},
    SetterCase{"foo:/a", SETTER(set_pathname), "//x", "foo:/.//x"},  // can't turn into an authority
    SetterCase{"mailto:x", SETTER(set_pathname), "y", "mailto:x"},
    SetterCase{"file:///x", SETTER(set_pathname), "C|/../..", "file:///C:/"}));  // the drive stays

// A leading '?' or '#' is dropped from the value. An empty search or hash removes the delimiter
// too, but "?" or "#" alone keeps an empty one. The quote ' is escaped only in a special address's
// query (%27 for http, not foo). The backtick is in the fragment set, and an opaque-path address
// still accepts a hash.
INSTANTIATE_TEST_SUITE_P(QueryAndFragment, Setters, testing::Values(
    SetterCase{"http://example.net/p?x#f", SETTER(set_search), "?a b#c", "http://example.net/p?a%20b%23c#f"},
    SetterCase{"http://example.net/p?x#f", SETTER(set_search), "", "http://example.net/p#f"},
    SetterCase{"http://example.net/p?x#f", SETTER(set_search), "?", "http://example.net/p?#f"},
    SetterCase{"http://example.net/p", SETTER(set_search), "'", "http://example.net/p?%27"},
    SetterCase{"foo://h/p", SETTER(set_search), "'", "foo://h/p?'"},
    SetterCase{"http://example.net/p#f", SETTER(set_hash), "#a b`", "http://example.net/p#a%20b%60"},
    SetterCase{"http://example.net/p#f", SETTER(set_hash), "", "http://example.net/p"},
    SetterCase{"http://example.net/p", SETTER(set_hash), "#", "http://example.net/p#"},
    SetterCase{"mailto:x", SETTER(set_hash), "y", "mailto:x#y"}));

TEST(SetHref, ReplacesTheWholeAddressOrNothing) {
  Url url = *parse("http://example.net/a");
  // A value that does not parse reports false and leaves the address untouched.
  EXPECT_FALSE(set_href(url, "not an address"));
  EXPECT_EQ(url.href(), "http://example.net/a");
  // A successful value is trimmed of surrounding spaces, and its host is lower-cased.
  EXPECT_TRUE(set_href(url, " https://EXAMPLE.org/b "));
  // clang-format on
  EXPECT_EQ(url.href(), "https://example.org/b");
}

}  // namespace
}  // namespace corvane::url
