#include "navigation/external_links.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvane::navigation {
namespace {

constexpr const char* kHost = "app.corvane.example";

class RecordingOpener : public Opener {
 public:
  explicit RecordingOpener(bool fails = false) : fails_(fails) {}
  Result<void> open(const std::string& address) override {
    opened.push_back(address);
    if (fails_) return fail("no handler");
    return {};
  }
  std::vector<std::string> opened;

 private:
  bool fails_;
};

url::Url parsed(const std::string& text) {
  auto result = url::parse(text);
  EXPECT_TRUE(result.has_value()) << text;
  return result.value_or(url::Url{});
}

struct HookCase {
  const char* address;
  // What reaches the browser; nullptr when nothing is opened.
  const char* opened;
  bool allowed;
};

void PrintTo(const HookCase& c, std::ostream* os) { *os << c.address; }

class NavigationHook : public ::testing::TestWithParam<HookCase> {};

TEST_P(NavigationHook, DecidesAndOpens) {
  const HookCase& c = GetParam();
  auto opener = std::make_shared<RecordingOpener>();
  const Feature feature = external_links_plugin(opener, kHost);
  ASSERT_TRUE(feature.navigation_hook);

  EXPECT_EQ(feature.navigation_hook(parsed(c.address)), c.allowed);
  if (c.opened) {
    EXPECT_EQ(opener->opened, std::vector<std::string>{c.opened});
  } else {
    EXPECT_TRUE(opener->opened.empty()) << opener->opened.front();
  }
}

INSTANTIATE_TEST_SUITE_P(
    SignInPageGoesToTheBrowser, NavigationHook,
    ::testing::Values(
        HookCase{"https://app.corvane.example/desktop-auth", "https://app.corvane.example/desktop-auth", false},
        HookCase{"https://app.corvane.example/desktop-auth/", "https://app.corvane.example/desktop-auth/", false},
        HookCase{"https://app.corvane.example/desktop-auth///", "https://app.corvane.example/desktop-auth///",
                 false},
        HookCase{"https://app.corvane.example/desktop-auth?next=%2Fhome&x=1",
                 "https://app.corvane.example/desktop-auth?next=%2Fhome&x=1", false},
        HookCase{"https://app.corvane.example/desktop-auth#step-2", "https://app.corvane.example/desktop-auth#step-2",
                 false},
        HookCase{"https://app.corvane.example/desktop-auth//?a=1#f", "https://app.corvane.example/desktop-auth//?a=1#f",
                 false},
        HookCase{"http://app.corvane.example/desktop-auth", "http://app.corvane.example/desktop-auth", false},
        HookCase{"https://app.corvane.example:8443/desktop-auth", "https://app.corvane.example:8443/desktop-auth",
                 false},
        HookCase{"http://app.corvane.example:80/desktop-auth", "http://app.corvane.example/desktop-auth", false},
        // The parser lowers the host of web addresses before the comparison.
        HookCase{"https://APP.Corvane.EXAMPLE/desktop-auth", "https://app.corvane.example/desktop-auth", false},
        // The whole address, credentials included.
        HookCase{"https://user:secret@app.corvane.example/desktop-auth",
                 "https://user:secret@app.corvane.example/desktop-auth", false}));

INSTANTIATE_TEST_SUITE_P(
    EverythingElseStaysInTheWindow, NavigationHook,
    ::testing::Values(HookCase{"https://app.corvane.example/", nullptr, true},
                      HookCase{"https://app.corvane.example/desktop-auth-return", nullptr, true},
                      HookCase{"https://app.corvane.example/desktop-auth-return?a=1", nullptr, true},
                      HookCase{"https://app.corvane.example/desktop-auth/next", nullptr, true},
                      HookCase{"https://app.corvane.example/Desktop-Auth", nullptr, true},
                      HookCase{"https://app.corvane.example/%64esktop-auth", nullptr, true},
                      HookCase{"https://app.corvane.example/desktop-authx", nullptr, true},
                      HookCase{"https://app.corvane.example/x/desktop-auth", nullptr, true},
                      HookCase{"https://app.corvane.example/?/desktop-auth", nullptr, true},
                      HookCase{"https://app.corvane.example/#/desktop-auth", nullptr, true},
                      HookCase{"https://other.example/desktop-auth", nullptr, true},
                      HookCase{"https://sub.app.corvane.example/desktop-auth", nullptr, true},
                      HookCase{"https://app.corvane.example./desktop-auth", nullptr, true},
                      HookCase{"https://corvane.example/desktop-auth", nullptr, true},
                      HookCase{"about:blank", nullptr, true},
                      HookCase{"data:text/html,<p>desktop-auth</p>", nullptr, true},
                      HookCase{"blob:https://app.corvane.example/desktop-auth", nullptr, true},
                      HookCase{"mailto:someone@app.corvane.example", nullptr, true}));

// Other schemes on the sign-in host and path are refused like web ones, but
// never handed to the desktop: that would launch whatever handler it has.
INSTANTIATE_TEST_SUITE_P(
    OtherSchemesAreRefusedButNotOpened, NavigationHook,
    ::testing::Values(HookCase{"ws://app.corvane.example/desktop-auth", nullptr, false},
                      HookCase{"wss://app.corvane.example/desktop-auth/", nullptr, false},
                      HookCase{"ftp://app.corvane.example/desktop-auth", nullptr, false},
                      HookCase{"file://app.corvane.example/desktop-auth", nullptr, false},
                      HookCase{"corvane://app.corvane.example/desktop-auth?a=1", nullptr, false},
                      HookCase{"ssh://app.corvane.example/desktop-auth", nullptr, false},
                      HookCase{"x-custom-handler://app.corvane.example/desktop-auth//", nullptr, false}));

TEST(NavigationHookOpener, FailedHandOverStillRefuses) {
  auto opener = std::make_shared<RecordingOpener>(/*fails=*/true);
  const Feature feature = external_links_plugin(opener, kHost);
  EXPECT_FALSE(feature.navigation_hook(parsed("https://app.corvane.example/desktop-auth")));
  EXPECT_EQ(opener->opened.size(), 1U);
}

TEST(NavigationHookOpener, ComparesTheConfiguredHost) {
  auto opener = std::make_shared<RecordingOpener>();
  const Feature feature = external_links_plugin(opener, "localhost");
  EXPECT_FALSE(feature.navigation_hook(parsed("https://localhost:8443/desktop-auth")));
  EXPECT_TRUE(feature.navigation_hook(parsed("https://app.corvane.example/desktop-auth")));
  EXPECT_EQ(opener->opened, std::vector<std::string>{"https://localhost:8443/desktop-auth"});
}

TEST(NavigationFeature, CarriesOnlyTheHook) {
  const Feature feature = external_links_plugin(std::make_shared<RecordingOpener>(), kHost);
  EXPECT_EQ(feature.name, "corvane-external-links");
  EXPECT_TRUE(feature.navigation_hook);
  EXPECT_FALSE(feature.page_script.has_value());
  EXPECT_FALSE(feature.setup);
}

}  // namespace
}  // namespace corvane::navigation
