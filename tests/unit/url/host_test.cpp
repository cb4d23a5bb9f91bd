// The host parser on its own: IPv4 in its number forms, IPv6 compression,
// IDNA mapping, percent-decoding and opaque hosts.

#include <gtest/gtest.h>

#include <string>

#include "url/url_parser.h"

namespace corvane::url {
namespace {

struct HostCase {
  std::string input;
  bool opaque;
  std::optional<std::string> expected;  // nothing: the host is invalid
};

void PrintTo(const HostCase& c, std::ostream* os) {
  *os << (c.opaque ? "opaque " : "") << '"' << c.input << '"';
}

class HostParser : public testing::TestWithParam<HostCase> {};

TEST_P(HostParser, ParsesOrRejects) {
  const HostCase& c = GetParam();
  EXPECT_EQ(parse_host(c.input, c.opaque), c.expected);
}

constexpr std::nullopt_t kInvalid = std::nullopt;

// One case per line reads best in these tables.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Ipv4, HostParser, testing::Values(
    HostCase{"192.168.0.1", false, "192.168.0.1"},
    HostCase{"0x7f.1", false, "127.0.0.1"},                 // hex part, last part fills three bytes
    HostCase{"0300.0250.0.01", false, "192.168.0.1"},       // octal parts
    HostCase{"4294967295", false, "255.255.255.255"},       // one part is the whole address
    HostCase{"4294967296", false, kInvalid},
    HostCase{"0x", false, "0.0.0.0"},                       // an empty hex number is zero
    HostCase{"1.2.3.4.", false, "1.2.3.4"},                 // one trailing dot is allowed
    HostCase{"1.2.3.4..", false, "1.2.3.4.."},              // last label empty: a domain
    HostCase{"1.2.3.4..", false, "1.2.3.4.."},              // last label empty: a domain
    HostCase{"1.2.3.09", false, kInvalid},                  // 9 is not an octal digit
    HostCase{"256.0.0.1", false, kInvalid},
    HostCase{"1.256", false, "1.0.1.0"},
    HostCase{"1.16777216", false, kInvalid},
    HostCase{"foo.09", false, kInvalid},                    // ends in a number, so must be IPv4
    HostCase{"foo.0x", false, kInvalid},
    HostCase{"09.foo", false, "09.foo"},                    // doesn't end in a number: a domain
    HostCase{"1.2.3.0x1g", false, "1.2.3.0x1g"},
    HostCase{"99999999999999999999999999999", false, kInvalid},  // no overflow into a valid value
    HostCase{"0x0000000000000000000000000000000000001", false, "0.0.0.1"},
    HostCase{"%31.%32.%33.%34", false, "1.2.3.4"}));

INSTANTIATE_TEST_SUITE_P(Ipv6, HostParser, testing::Values(
    HostCase{"[::1]", false, "[::1]"},
    HostCase{"[0:0:0:0:0:0:0:0]", false, "[::]"},
    HostCase{"[1:2:3:4:5:6:7:8]", false, "[1:2:3:4:5:6:7:8]"},
    HostCase{"[1:0:0:2:0:0:3:0]", false, "[1::2:0:0:3:0]"},  // first of two equal runs
    HostCase{"[1:0:2:0:0:0:3:0]", false, "[1:0:2::3:0]"},    // the longest run, not the first
    HostCase{"[1:0:2:3:4:5:6:7]", false, "[1:0:2:3:4:5:6:7]"},  // a single zero is not compressed
    HostCase{"[ABCD::0001]", false, "[abcd::1]"},
    HostCase{"[::ffff:192.168.0.1]", false, "[::ffff:c0a8:1]"},
    HostCase{"[::127.0.0.1]", false, "[::7f00:1]"},
    HostCase{"[1::2::3]", false, kInvalid},
    HostCase{"[1:2:3:4:5:6:7:8:9]", false, kInvalid},
    HostCase{"[1:2:3:4:5:6:7]", false, kInvalid},
    HostCase{"[:1]", false, kInvalid},
    HostCase{"[1:]", false, kInvalid},
    HostCase{"[12345::]", false, kInvalid},
    HostCase{"[::1.2.3]", false, kInvalid},
    HostCase{"[::1.2.3.4.5]", false, kInvalid},
    HostCase{"[::01.2.3.4]", false, kInvalid},               // no leading zeros in the IPv4 tail
    HostCase{"[::256.0.0.1]", false, kInvalid},
    HostCase{"[1:2:3:4:5:6:7:1.2.3.4]", false, kInvalid},
    HostCase{"[::1", false, kInvalid},
    HostCase{"[", false, kInvalid},
    HostCase{"[::1]", true, "[::1]"}));                      // brackets win over opaque hosts

INSTANTIATE_TEST_SUITE_P(Domains, HostParser, testing::Values(
    HostCase{"EXAMPLE.com", false, "example.com"},
    HostCase{"%41.com", false, "a.com"},
    HostCase{"a%2Fb", false, kInvalid},                      // decodes to a forbidden '/'
    HostCase{"a%00b", false, kInvalid},
    HostCase{"%ff.com", false, kInvalid},                    // not UTF-8 once decoded
    HostCase{"%ef%bf%bd", false, kInvalid},                  // U+FFFD
    HostCase{"a b", false, kInvalid},
    HostCase{"a<b", false, kInvalid},
    HostCase{"xn--", false, "xn--"},                         // ASCII is only lower-cased
    HostCase{"-a-.com", false, "-a-.com"},
    HostCase{"fa\xC3\x9F.de", false, "xn--fa-hia.de"},       // ß is kept (non-transitional)
    HostCase{"\xE2\x98\x95.example", false, "xn--53h.example"},
    HostCase{"\xEF\xBC\xA7\xEF\xBD\x8F.com", false, "go.com"},  // full-width letters map to ASCII
    HostCase{"a\xE3\x80\x82" "b", false, "a.b"},              // ideographic full stop
    HostCase{"\xE2\x80\x8B", false, kInvalid},               // maps to nothing: empty result
    HostCase{"a\xE2\x80\x8C" "b.com", false, kInvalid},       // ZWNJ outside a joining context
    HostCase{"-\xC3\xBC-.com", false, "xn-----xka.com"},      // hyphens at label ends are allowed
    HostCase{"\xEF\xBC\x85\xEF\xBC\x94\xEF\xBC\x91.com", false, kInvalid},  // full-width "%41" maps to '%'
    HostCase{"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.0.0.1", false, "127.0.0.1"},  // full-width digits
    HostCase{"", false, kInvalid}));

INSTANTIATE_TEST_SUITE_P(Opaque, HostParser, testing::Values(
    HostCase{"EXAMPLE.com", true, "EXAMPLE.com"},            // case is kept
    HostCase{"\xC3\xBF", true, "%C3%BF"},
    HostCase{"%zz", true, "%zz"},
    HostCase{"a%2Fb", true, "a%2Fb"},
    HostCase{"", true, ""},
    HostCase{"a b", true, kInvalid},
    HostCase{"a@b", true, kInvalid},
    HostCase{"a%b", true, "a%b"},
    HostCase{"a\x7F" "b", true, "a%7Fb"}));

// Long labels are only an error for DNS, which web addresses don't check.
TEST(HostParserLength, LongLabelsAreAccepted) {
  std::string label(100, 'a');
  EXPECT_EQ(parse_host(label + ".com", false), label + ".com");
  std::string unicode;
  for (int i = 0; i < 100; ++i) { unicode += "\xC3\xBC";
}
  std::optional<std::string> host = parse_host(unicode + ".com", false);
  ASSERT_TRUE(host.has_value());
  EXPECT_TRUE(host->starts_with("xn--"));
  // clang-format on
}

}  // namespace
}  // namespace corvane::url
