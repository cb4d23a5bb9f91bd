#include "navigation/sign_in_return.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording_windows.h"

namespace corvane::navigation {
namespace {

using testing::RecordingWindows;
using Calls = std::vector<std::string>;

const settings::Service kService{"app.corvane.example", std::nullopt, {}};

TEST(SignInReturnAddress, IsBuiltFromHostPortAndQuery) {
  struct Case {
    settings::Service service;
    std::string query;
    std::string expected;
  };
  const Case cases[] = {
      {kService, "a=1&b=2", "https://app.corvane.example/desktop-auth-return?a=1&b=2"},
      {kService, "", "https://app.corvane.example/desktop-auth-return?"},
      {kService, "code=%2F%41%zz+x", "https://app.corvane.example/desktop-auth-return?code=%2F%41%zz+x"},
      {kService, "?a", "https://app.corvane.example/desktop-auth-return??a"},
      {{"localhost", 8443, {}}, "a=1", "https://localhost:8443/desktop-auth-return?a=1"},
      {{"[::1]", 9000, {}}, "", "https://[::1]:9000/desktop-auth-return?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign_in_return_address(c.service, c.query), c.expected) << c.query;
  }
}

struct EventCase {
  const char* name;
  const char* payload;
  Calls expected;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class SignInListener : public ::testing::TestWithParam<EventCase> {};

TEST_P(SignInListener, NavigatesThenFocuses) {
  RecordingWindows windows;
  handle_sign_in_event(GetParam().payload, kService, windows);
  EXPECT_EQ(windows.calls, GetParam().expected);
}

const Calls kNothing{};

INSTANTIATE_TEST_SUITE_P(
    PayloadShapes, SignInListener,
    ::testing::Values(
        EventCase{"query", R"(["corvane://x/y?a=1&b=2#f"])",
                  {"navigate main https://app.corvane.example/desktop-auth-return?a=1&b=2", "focus main"}},
        EventCase{"no_query", R"(["corvane://x/y"])",
                  {"navigate main https://app.corvane.example/desktop-auth-return?", "focus main"}},
        EventCase{"empty_query", R"(["corvane://x?#f"])",
                  {"navigate main https://app.corvane.example/desktop-auth-return?", "focus main"}},
        EventCase{"host_path_fragment_ignored", R"(["corvane://other/deep/path?a=1&b=2#elsewhere"])",
                  {"navigate main https://app.corvane.example/desktop-auth-return?a=1&b=2", "focus main"}},
        EventCase{"escapes_kept", R"(["corvane://x?t=a%20b%2Fc%25&u=%C3%A9"])",
                  {"navigate main https://app.corvane.example/desktop-auth-return?t=a%20b%2Fc%25&u=%C3%A9", "focus main"}},
        EventCase{"first_of_two", R"(["corvane://x?first=1", "corvane://x?second=2"])",
                  {"navigate main https://app.corvane.example/desktop-auth-return?first=1", "focus main"}},
        EventCase{"any_absolute_url", R"(["https://example.com/cb?z=9"])",
                  {"navigate main https://app.corvane.example/desktop-auth-return?z=9", "focus main"}},
        EventCase{"empty_array", "[]", kNothing},
        EventCase{"not_a_url", R"(["not a url"])", kNothing},
        EventCase{"one_bad_element_among_good", R"(["corvane://x?a=1", "relative/path"])", kNothing},
        EventCase{"bad_element_first", R"(["", "corvane://x?a=1"])", kNothing},
        EventCase{"number_element", R"(["corvane://x?a=1", 7])", kNothing},
        EventCase{"null_element", R"([null])", kNothing},
        EventCase{"nested_array", R"([["corvane://x?a=1"]])", kNothing},
        EventCase{"object", R"({"url": "corvane://x?a=1"})", kNothing},
        EventCase{"bare_string", R"("corvane://x?a=1")", kNothing},
        EventCase{"not_json", R"([corvane://x?a=1])", kNothing},
        EventCase{"truncated", R"(["corvane://x?a=1")", kNothing},
        EventCase{"empty_text", "", kNothing}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SignInListenerWindow, PortIsCarried) {
  RecordingWindows windows;
  handle_sign_in_event(R"(["corvane://x?a=1"])", {"localhost", 8443, {}}, windows);
  EXPECT_EQ(windows.calls, (Calls{"navigate main https://localhost:8443/desktop-auth-return?a=1", "focus main"}));
}

TEST(SignInListenerWindow, NoMainWebViewDoesNothing) {
  RecordingWindows windows;
  windows.has_main = false;
  handle_sign_in_event(R"(["corvane://x?a=1"])", kService, windows);
  EXPECT_EQ(windows.lookups, 1);
  EXPECT_TRUE(windows.calls.empty());
}

TEST(SignInListenerWindow, BadPayloadDoesNotLookForTheWindow) {
  RecordingWindows windows;
  handle_sign_in_event("[]", kService, windows);
  EXPECT_EQ(windows.lookups, 0);
}

TEST(SignInListenerWindow, FailedNavigationStillFocuses) {
  RecordingWindows windows;
  windows.navigation_fails = true;
  windows.focus_fails = true;
  handle_sign_in_event(R"(["corvane://x?a=1"])", kService, windows);
  EXPECT_EQ(windows.calls, (Calls{"navigate main https://app.corvane.example/desktop-auth-return?a=1", "focus main"}));
}

TEST(SignInListenerWindow, ReturnAddressThatDoesNotParseOnlyFocuses) {
  RecordingWindows windows;
  handle_sign_in_event(R"(["corvane://x?a=1"])", {"bad host", std::nullopt, {}}, windows);
  EXPECT_EQ(windows.calls, Calls{"focus main"});
}

TEST(SignInListenerWindow, EachEventNavigatesAndTheLastWins) {
  auto bus = std::make_shared<EventBus>();
  auto windows = std::make_shared<RecordingWindows>();
  // The listener holds the handle, which holds the bus: unlisten ends the cycle.
  const auto id = bus->listen("deep-link://new-url", sign_in_listener(testing::app_handle(bus, windows), kService));
  bus->emit("deep-link://new-url", R"(["corvane://x?n=1"])");
  bus->emit("deep-link://other", R"(["corvane://x?n=9"])");
  bus->emit("deep-link://new-url", R"(["corvane://x?n=2"])");
  EXPECT_EQ(windows->calls, (Calls{"navigate main https://app.corvane.example/desktop-auth-return?n=1", "focus main",
                                   "navigate main https://app.corvane.example/desktop-auth-return?n=2", "focus main"}));
  bus->unlisten(id);
}

}  // namespace
}  // namespace corvane::navigation
