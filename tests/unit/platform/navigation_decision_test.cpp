/*
 * Checks allow_navigation, which parses an address and then asks the navigation_hook of each
 * Feature in turn. The hook helper builds a Feature whose hook appends "name href" to a shared
 * vector and returns a fixed answer. without_hook leaves navigation_hook unset. Together they pin
 * down the order of asking, the stop at the first refusal, the skipping of features without a
 * hook, the default of allowing, and that an address which fails to parse never reaches a hook.
 */
#include "platform/navigation_decision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "url/url.h"

namespace corvane::platform {
namespace {

// A feature whose hook records what it was asked and answers `allow`.
Feature hook(std::string name, bool allow, std::vector<std::string>& asked) {
  Feature feature;
  feature.name = std::move(name);
  // The init-capture copies feature.name because the name parameter was moved from on the line
  // above. asked is captured by reference, so the vector must outlive every feature built here.
  feature.navigation_hook = [name = feature.name, allow, &asked](const url::Url& target) {
    asked.push_back(name + " " + target.href());
    return allow;
  };
  return feature;
}

Feature without_hook(std::string name) {
  Feature feature;
  feature.name = std::move(name);
  return feature;
}

TEST(NavigationDecision, AsksHooksInRegistrationOrderAndStopsAtTheFirstRefusal) {
  std::vector<std::string> asked;
  const std::vector<Feature> features = {without_hook("opener"), hook("first", true, asked),
                                         hook("second", false, asked), hook("third", true, asked)};
  // "opener" has no hook and is skipped. "second" refuses, so "third" is never asked and asked
  // holds exactly two entries.
  EXPECT_FALSE(allow_navigation("https://service.example/desktop-auth", features));
  EXPECT_EQ(asked, (std::vector<std::string>{"first https://service.example/desktop-auth",
                                             "second https://service.example/desktop-auth"}));
}

TEST(NavigationDecision, AllowsWhenEveryHookAllowsOrNoneExists) {
  std::vector<std::string> asked;
  const std::vector<Feature> allowing = {hook("a", true, asked), without_hook("b"),
                                         hook("c", true, asked)};
  EXPECT_TRUE(allow_navigation("https://service.example/", allowing));
  EXPECT_EQ(asked.size(), 2u);
  // With no features at all there is nothing to refuse, so the answer is allow.
  EXPECT_TRUE(allow_navigation("https://service.example/", std::vector<Feature>{}));
}

TEST(NavigationDecision, AnAddressThatDoesNotParseIsAllowedWithoutAskingAnyHook) {
  std::vector<std::string> asked;
  const std::vector<Feature> refusing = {hook("refuses", false, asked)};
  // Each of these fails to parse: an empty string, no scheme, a space in the host, or an unclosed
  // IPv6 bracket. The refusing hook is therefore never reached and every call returns true.
  for (const char* address : {"", "not a url", "https://exa mple.com/", "http://[::1/"}) {
    EXPECT_TRUE(allow_navigation(address, refusing)) << address;
  }
  EXPECT_TRUE(asked.empty());
  // The hook gets the parsed form of what does parse.
  EXPECT_FALSE(allow_navigation("HTTPS://Service.EXAMPLE:443/a/../b", refusing));
  EXPECT_EQ(asked, std::vector<std::string>{"refuses https://service.example/b"});
}

}  // namespace
}  // namespace corvane::platform
