// The URL pattern API beyond the conformance data: failures as values,
// matching parsed addresses, group order, long and hostile input.

#include <gtest/gtest.h>

#include "url/url.h"
#include "url/url_pattern.h"

namespace corvane::url {
namespace {

TEST(UrlPatternApi, GroupsComeInPatternOrderWithUnsetOnes) {
  auto pattern = UrlPattern::create(std::string("https://:sub.example.com/:section/:id?/*"));
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  auto result = pattern.value().exec(std::string("https://www.example.com/books/x/y/z"));
  ASSERT_TRUE(result.ok());
  ASSERT_TRUE(result.value().has_value());
  const auto& groups = result.value()->pathname.groups;
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], (std::pair<std::string, std::optional<std::string>>("section", "books")));
  EXPECT_EQ(groups[1], (std::pair<std::string, std::optional<std::string>>("id", "x")));
  EXPECT_EQ(groups[2], (std::pair<std::string, std::optional<std::string>>("0", "y/z")));
  EXPECT_EQ(result.value()->hostname.groups.front().second, std::optional<std::string>("www"));

  auto without_id = pattern.value().exec(std::string("https://www.example.com/books"));
  ASSERT_TRUE(without_id.ok());
  EXPECT_FALSE(without_id.value().has_value());  // the trailing "/*" needs a slash
}

TEST(UrlPatternApi, MatchesAParsedAddress) {
  auto pattern = UrlPattern::create(std::string("https://example.com/a/*"));
  ASSERT_TRUE(pattern.ok());
  const auto url = parse("https://EXAMPLE.com/a/b/../c?x#y");
  ASSERT_TRUE(url.has_value());
  auto result = pattern.value().exec(*url);
  ASSERT_TRUE(result.ok());
  ASSERT_TRUE(result.value().has_value());
  ASSERT_EQ(result.value()->inputs.size(), 1u);
  EXPECT_EQ(std::get<std::string>(result.value()->inputs[0]), "https://example.com/a/c?x#y");
  EXPECT_EQ(result.value()->pathname.input, "/a/c");
  EXPECT_TRUE(pattern.value().test(*url).value());
}

TEST(UrlPatternApi, MisuseAndBadPatternsAreFailuresNotExceptions) {
  UrlPatternInit init;
  init.pathname = "/x";
  EXPECT_FALSE(UrlPattern::create(init, std::string("https://example.com")).ok());
  EXPECT_FALSE(UrlPattern::create(std::string("/relative")).ok());
  EXPECT_FALSE(UrlPattern::create(std::string("https://example.com/:a/:a")).ok());
  EXPECT_FALSE(UrlPattern::create(std::string("https://example.com/(\\m)")).ok());
  EXPECT_FALSE(UrlPattern::create(std::string("\xFF\xFE://x")).ok());

  auto pattern = UrlPattern::create(init);
  ASSERT_TRUE(pattern.ok());
  EXPECT_FALSE(pattern.value().exec(init, std::string("https://example.com")).ok());
  EXPECT_FALSE(pattern.value().test(init, std::string("https://example.com")).ok());
  // An address that does not parse simply does not match.
  auto unparsable = pattern.value().test(std::string("http://[::1"));
  ASSERT_TRUE(unparsable.ok());
  EXPECT_FALSE(unparsable.value());
}

TEST(UrlPatternApi, HasRegexpGroupsOnlyForCustomExpressions) {
  EXPECT_FALSE(UrlPattern::create(std::string("https://*.example.com/:id/*")).value().has_regexp_groups());
  EXPECT_TRUE(UrlPattern::create(std::string("https://example.com/:id(\\d+)")).value().has_regexp_groups());
}

TEST(UrlPatternApi, LongInputIsHandled) {
  const std::string long_path(20000, 'a');
  auto pattern = UrlPattern::create(std::string("https://example.com/") + long_path + "/*");
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  EXPECT_TRUE(pattern.value().test(std::string("https://example.com/") + long_path + "/tail").value());
  EXPECT_FALSE(pattern.value().test(std::string("https://example.com/") + long_path + "b/tail").value());
  // Beyond what the regular expression engine compiles (64 KiB of code) the
  // pattern is refused with a message.
  EXPECT_FALSE(UrlPattern::create(std::string("https://example.com/") + std::string(200000, 'a')).ok());

  std::string many_groups = "https://example.com";
  for (int i = 0; i < 5000; ++i) many_groups += "/:g" + std::to_string(i);
  auto grouped = UrlPattern::create(many_groups);
  // PCRE2 caps the number of groups; either way the answer is a value.
  if (grouped.ok()) {
    EXPECT_FALSE(grouped.value().test(std::string("https://example.com/a")).value());
  }

  EXPECT_FALSE(UrlPattern::create(std::string(100000, '{')).ok());
  EXPECT_FALSE(UrlPattern::create(std::string("https://example.com/(") + std::string(100000, '(')).ok());
}

TEST(UrlPatternApi, PathologicalCustomExpressionFailsInsteadOfHanging) {
  auto pattern = UrlPattern::create(std::string("https://example.com/:x((?:a|a)*)"));
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  const std::string address = std::string("https://example.com/") + std::string(80, 'a') + "b";
  // The matcher gives up: a failure, which callers read as "no match".
  EXPECT_FALSE(pattern.value().test(address).ok());
  EXPECT_FALSE(pattern.value().exec(address).ok());
}

}  // namespace
}  // namespace corvane::url

namespace corvane::url {
namespace {

// Every component pattern string a pattern reports is a valid pattern that
// reports itself again (found by fuzzing: an empty "{}?" used to split the
// text around it into separately canonicalised pieces).
TEST(UrlPatternApi, ComponentPatternStringsConstructAgain) {
  struct Case {
    const char* hostname;
    const char* pathname;
  };
  const Case cases[] = {{"8020{}?4", "/a{}?/.."}, {"8020{}*4", "/x{}+y"}, {"0x10{4}?", "/a/{b}?/c"}};
  for (const auto& c : cases) {
    UrlPatternInit init;
    init.protocol = "http";
    init.hostname = c.hostname;
    init.pathname = c.pathname;
    auto first = UrlPattern::create(init);
    ASSERT_TRUE(first.ok()) << c.hostname << ": " << first.error();
    UrlPatternInit again;
    again.protocol = first.value().protocol();
    again.hostname = first.value().hostname();
    again.pathname = first.value().pathname();
    auto second = UrlPattern::create(again);
    ASSERT_TRUE(second.ok()) << first.value().hostname() << ": " << second.error();
    EXPECT_EQ(second.value().hostname(), first.value().hostname());
    EXPECT_EQ(second.value().pathname(), first.value().pathname());
  }
  UrlPatternInit init;
  init.hostname = "8020{}?4";
  EXPECT_EQ(UrlPattern::create(init).value().hostname(), "0.1.57.76");
  // These would normalise to "[", which is neither an IPv6 pattern nor a host.
  for (const char* hostname : {"[{}", "\\[", "{[}"}) {
    init.hostname = hostname;
    EXPECT_FALSE(UrlPattern::create(init).ok()) << hostname;
  }
}

}  // namespace
}  // namespace corvane::url
