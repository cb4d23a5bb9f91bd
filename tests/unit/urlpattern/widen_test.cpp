// The permission set's widened patterns: which addresses each one admits.

#include <gtest/gtest.h>

#include "url/url_pattern_widen.h"

namespace corvane::url {
namespace {

// One address checked against one widened pattern.
struct WidenCase {
  const char* pattern;
  const char* address;
  bool matches;
};

class WidenedPatternMatches : public ::testing::TestWithParam<WidenCase> {};

TEST_P(WidenedPatternMatches, AsExpected) {
  const WidenCase& c = GetParam();
  // A widened pattern must compile, since each case tests matching, not refusal.
  auto pattern = compile_widened_pattern(c.pattern);
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  // test returns a result. An address that does not parse, like "not an address", still gives an
  // ok result holding false.
  auto matched = pattern.value().test(std::string(c.address));
  ASSERT_TRUE(matched.ok()) << matched.error();
  EXPECT_EQ(matched.value(), c.matches) << c.pattern << " vs " << c.address;
}

// Host-only text widens pathname, search and hash to "*", but protocol, port and hostname stay
// exact. "app.corvane.example.evil.test" therefore fails, and so does a target hidden in another
// host's query. Credentials do not affect the match. A bare "?" or "#" widens like an absent one,
// while written search or hash text stays exact.
INSTANTIATE_TEST_SUITE_P(
    Table, WidenedPatternMatches,
    ::testing::Values(
        // Host alone: every page of the host over HTTPS on the default port.
        WidenCase{"https://app.corvane.example", "https://app.corvane.example/", true},
        WidenCase{"https://app.corvane.example", "https://app.corvane.example/a/b?q=1#frag", true},
        WidenCase{"https://app.corvane.example", "https://APP.corvane.example/x", true},
        WidenCase{"https://app.corvane.example", "http://app.corvane.example/", false},
        WidenCase{"https://app.corvane.example", "https://app.corvane.example:8443/", false},
        WidenCase{"https://app.corvane.example", "https://other.example/", false},
        WidenCase{"https://app.corvane.example", "https://app.corvane.example.evil.test/", false},
        WidenCase{"https://app.corvane.example", "https://evil.test/?https://app.corvane.example/", false},
        WidenCase{"https://app.corvane.example", "https://user:pw@app.corvane.example/", true},
        WidenCase{"https://app.corvane.example", "not an address", false},
        // "/" and "/*" are the whole host too.
        WidenCase{"https://app.corvane.example/", "https://app.corvane.example/deep/page?x#y", true},
        WidenCase{"https://app.corvane.example/*", "https://app.corvane.example/deep/page?x#y", true},
        WidenCase{"https://app.corvane.example/*", "https://app.corvane.example", true},
        // An explicit path stays exact, and case-sensitive; search and hash widen.
        WidenCase{"https://app.corvane.example/docs", "https://app.corvane.example/docs?tab=2#top", true},
        WidenCase{"https://app.corvane.example/docs", "https://app.corvane.example/docs/more", false},
        WidenCase{"https://app.corvane.example/docs", "https://app.corvane.example/Docs", false},
        // An empty search or hash in the text widens like a missing one.
        WidenCase{"https://app.corvane.example/docs?", "https://app.corvane.example/docs?any=1", true},
        WidenCase{"https://app.corvane.example/docs#", "https://app.corvane.example/docs#any", true},
        // A written search or hash stays.
        WidenCase{"https://app.corvane.example/docs?tab=1", "https://app.corvane.example/docs?tab=1", true},
        WidenCase{"https://app.corvane.example/docs?tab=1", "https://app.corvane.example/docs?tab=2", false},
        WidenCase{"https://app.corvane.example/docs#top", "https://app.corvane.example/docs#bottom", false},
        // A port in the pattern is the only port admitted.
        WidenCase{"https://localhost:8443", "https://localhost:8443/", true},
        WidenCase{"https://localhost:8443", "https://localhost/", false},
        WidenCase{"https://localhost:8443/*", "https://localhost:8443/a?b#c", true},
        // A wildcard subdomain still ends at the host.
        WidenCase{"https://*.corvane.example", "https://cdn.corvane.example/x", true},
        WidenCase{"https://*.corvane.example", "https://corvane.example.evil.test/", false}));

// The component strings a widened pattern reports.
struct WidenedComponents {
  const char* pattern;
  const char* pathname;
  const char* search;
  const char* hash;
};

TEST(WidenedPattern, ComponentsAfterWidening) {
  const WidenedComponents cases[] = {
      {"https://h.example", "*", "*", "*"},
      {"https://h.example/", "*", "*", "*"},
      {"https://h.example?", "*", "*", "*"},  // the shorthand gives pathname "/" here
      {"https://h.example/a", "/a", "*", "*"},
      {"https://h.example/a?b", "/a", "b", "*"},
      {"https://h.example/a?b#c", "/a", "b", "c"},
      {"https://h.example/a#", "/a", "*", "*"},
      {"https://h.example//", "//", "*", "*"},
  };
  for (const auto& c : cases) {
    auto pattern = compile_widened_pattern(c.pattern);
    ASSERT_TRUE(pattern.ok()) << c.pattern << ": " << pattern.error();
    EXPECT_EQ(pattern.value().pathname(), c.pathname) << c.pattern;
    EXPECT_EQ(pattern.value().search(), c.search) << c.pattern;
    EXPECT_EQ(pattern.value().hash(), c.hash) << c.pattern;
    // The protocol stays exactly as written.
    EXPECT_EQ(pattern.value().protocol(), "https") << c.pattern;
    // The port stays "", which admits only the default port, as the 8443 rows in the table show.
    EXPECT_EQ(pattern.value().port(), "") << c.pattern;
  }
}

TEST(WidenedPattern, RefusesRelativeAndMalformedText) {
  for (const char* text : {"/docs", "app.corvane.example", "", "https://bad host", "https://h.example/:id/:id",
                           "https://h.example/(unclosed"}) {
    // Each text must be refused: a relative path, a bare host, empty text, an invalid host,
    // duplicate group names and an unclosed group.
    EXPECT_FALSE(compile_widened_pattern(text).ok()) << text;
  }
}

TEST(WidenedPattern, WidenInitLeavesOtherComponentsAlone) {
  UrlPatternInit init;
  init.protocol = "https";
  init.hostname = "h.example";
  init.port = "";
  init.pathname = "/x";
  init.search = "";
  const UrlPatternInit widened = widen_pattern_init(init);
  EXPECT_EQ(widened.protocol, init.protocol);
  EXPECT_EQ(widened.hostname, init.hostname);
  // The empty port stays "" rather than widening to "*".
  EXPECT_EQ(widened.port, std::optional<std::string>(""));
  EXPECT_EQ(widened.pathname, std::optional<std::string>("/x"));
  // An empty search widens to "*", just as the missing hash does.
  EXPECT_EQ(widened.search, std::optional<std::string>("*"));
  EXPECT_EQ(widened.hash, std::optional<std::string>("*"));
  // Components the init never set, such as username, stay unset.
  EXPECT_FALSE(widened.username.has_value());
}

}  // namespace
}  // namespace corvane::url
