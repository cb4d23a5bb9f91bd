// What the web-platform-tests data leaves out: byte input that is not
// UTF-8, very long input, hand-made bases, origins, and the parser run
// from a state override as URL Pattern canonicalisation uses it.

#include <gtest/gtest.h>

#include <string>

#include "url/url.h"
#include "url/url_parser.h"

namespace corvane::url {
namespace {

TEST(ParserInput, IllFormedUtf8IsReadAsReplacementCharacters) {
  EXPECT_EQ(parse("http://x/\xFF")->pathname(), "/%EF%BF%BD");
  EXPECT_EQ(parse("http://x/?\xC3")->search(), "?%EF%BF%BD");
  EXPECT_EQ(parse("http://x/#\xED\xA0\x80")->hash(),
            "#%EF%BF%BD%EF%BF%BD%EF%BF%BD");  // a surrogate
  EXPECT_EQ(parse("sc:\xF0\x9F")->pathname(), "%EF%BF%BD");
  EXPECT_FALSE(parse("http://\xFF/").has_value());  // U+FFFD is not allowed in a domain
  EXPECT_EQ(parse("foo://\xFF/")->hostname(), "%EF%BF%BD");
}

TEST(ParserInput, TrimsEdgesAndDropsTabsAndNewlines) {
  EXPECT_EQ(parse(std::string("\0\x01 http://x/a \x1F", 15))->href(), "http://x/a");
  EXPECT_EQ(parse("h\tt\ntp://ex\rample.com/a\tb")->href(), "http://example.com/ab");
  EXPECT_EQ(parse("http://x/a b ")->href(), "http://x/a%20b");
  EXPECT_FALSE(parse(" \t\n ").has_value());
}

TEST(ParserInput, LongInputParsesOrFailsCleanly) {
  const std::string long_path = "http://example.com/" + std::string(1 << 20, 'a');
  std::optional<Url> url = parse(long_path);
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->pathname().size(), (1u << 20) + 1);

  std::string dots = "http://example.com/";
  for (int i = 0; i < 100000; ++i) {
    dots += "a/../";
  }
  EXPECT_EQ(parse(dots)->href(), "http://example.com/");

  EXPECT_FALSE(parse("http://example.com:" + std::string(100000, '9') + "/").has_value());
  EXPECT_EQ(parse("http://example.com:" + std::string(100000, '0') + "8/")->port_text(), "8");
  EXPECT_FALSE(parse("http://" + std::string(100000, '1') + "/").has_value());  // IPv4 out of range
  EXPECT_FALSE(parse("http://[" + std::string(100000, ':') + "]/").has_value());
  EXPECT_EQ(parse("http://" + std::string(100000, '@') + "x/")->host_with_port(), "x");
}

// Bases built by hand can hold shapes the parser never produces; resolving
// against them must still give a plain result, not a crash.
TEST(ParserBase, OddHandMadeBasesDoNotBreakResolution) {
  Url special_with_opaque_path;
  special_with_opaque_path.scheme = "http";
  special_with_opaque_path.opaque_path = "x";
  EXPECT_FALSE(parse("a/b", &special_with_opaque_path).has_value());
  EXPECT_EQ(parse("#f", &special_with_opaque_path)->hash(), "#f");

  Url hostless_http;
  hostless_http.scheme = "http";
  EXPECT_EQ(parse("../a", &hostless_http)->pathname(), "/a");

  Url no_scheme;
  EXPECT_EQ(parse("a?b", &no_scheme)->search(), "?b");
}

TEST(ParserBase, BaseWithOpaquePathOnlyTakesFragments) {
  const Url base = *parse("mailto:someone@example.com?subject=x");
  EXPECT_EQ(parse("#top", &base)->href(), "mailto:someone@example.com?subject=x#top");
  EXPECT_FALSE(parse("other", &base).has_value());
  EXPECT_FALSE(parse("?q", &base).has_value());
}

TEST(Origin, FollowsTheScheme) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://EXAMPLE.com:443/a", "https://example.com"},
      {"ws://example.com:81/", "ws://example.com:81"},
      {"ftp://example.com/", "ftp://example.com"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"blob:https://example.com:443/uuid", "https://example.com"},
      {"blob:ftp://example.com/uuid", "null"},
      {"blob:blob:https://example.com/", "null"},
      {"blob:d3958f5c-0777-0845-9dcf-2cb28783acaf", "null"},
      {"file:///etc/hosts", "null"},
      {"corvane://sign-in?code=1", "null"},
      {"data:text/plain,x", "null"},
  };
  for (const auto& [input, origin] : cases) {
    EXPECT_EQ(parse(input)->origin(), origin) << input;
  }
}

TEST(Serialise, ExcludesTheFragmentOnRequest) {
  const Url url = *parse("https://u:p@example.com:8443/a/b?q=1#frag");
  EXPECT_EQ(url.serialize(true), "https://u:p@example.com:8443/a/b?q=1");
  EXPECT_EQ(url.serialize(), "https://u:p@example.com:8443/a/b?q=1#frag");
  EXPECT_EQ(url.host_with_port(), "example.com:8443");
  EXPECT_EQ(url.hostname(), "example.com");
  EXPECT_EQ(url.port_text(), "8443");
  EXPECT_EQ(parse("sc:x?#")->search(), "");  // an empty query or fragment reads as ""
  EXPECT_EQ(parse("sc:x?#")->href(), "sc:x?#");
}

// URL Pattern canonicalises one component at a time by running the parser
// from that component's state on a placeholder address.
TEST(StateOverride, CanonicalisesSingleComponents) {
  Url url = *parse("https://placeholder.invalid/");
  ASSERT_TRUE(basic_parse("8443", nullptr, url, ParserState::Port));
  EXPECT_EQ(url.port_text(), "8443");
  ASSERT_TRUE(basic_parse("443", nullptr, url, ParserState::Port));
  EXPECT_EQ(url.port_text(), "");
  EXPECT_FALSE(basic_parse("x", nullptr, url, ParserState::Port));

  Url host = *parse("https://placeholder.invalid/");
  ASSERT_TRUE(basic_parse("EXAMPLE.com", nullptr, host, ParserState::Hostname));
  EXPECT_EQ(host.hostname(), "example.com");
  EXPECT_FALSE(basic_parse("a:1", nullptr, host, ParserState::Hostname));

  Url path = *parse("https://placeholder.invalid/");
  path.path.clear();
  ASSERT_TRUE(basic_parse("/a/./b/../c d", nullptr, path, ParserState::PathStart));
  EXPECT_EQ(path.pathname(), "/a/c%20d");

  Url opaque = *parse("sc:x");
  opaque.opaque_path = "";
  ASSERT_TRUE(basic_parse("a b\x01", nullptr, opaque, ParserState::OpaquePath));
  EXPECT_EQ(opaque.pathname(), "a b%01");

  Url scheme = *parse("https://placeholder.invalid/");
  EXPECT_FALSE(basic_parse("1x:", nullptr, scheme, ParserState::SchemeStart));
  ASSERT_TRUE(basic_parse("HTTP:", nullptr, scheme, ParserState::SchemeStart));
  EXPECT_EQ(scheme.protocol(), "http:");
}

}  // namespace
}  // namespace corvane::url

namespace corvane::url {
namespace {

// Any state may be given as an override, including ones no setter uses;
// without a base or on an address of another shape the parser must fail
// or produce something, never read past what it has.
TEST(StateOverride, EveryStateCopesWithAnyStartingPoint) {
  const char* const inputs[] = {"",   "a",  "/",        "\\\\x",         "?q",      "#f",
                                "..", "C|", "[::1]:80", "u:p@h:1/p?q#f", "%zz \x01"};
  const char* const starts[] = {"https://h/p?q#f", "sc:opaque", "sc:/p", "file:///C:/x",
                                "sc://u@h:9/"};
  for (int state = 0; state <= static_cast<int>(ParserState::Fragment); ++state) {
    for (const char* start : starts) {
      const Url start_url = *parse(start);
      for (const char* input : inputs) {
        for (const Url* base : {static_cast<const Url*>(nullptr), &start_url}) {
          Url url = start_url;
          SCOPED_TRACE(std::string(start) + " state " + std::to_string(state) + " input " + input);
          (void)basic_parse(input, base, url, static_cast<ParserState>(state));
          EXPECT_FALSE(url.scheme.empty());
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvane::url
