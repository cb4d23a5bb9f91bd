// The opener and deep-link groups: what they answer the shell's own calls.

#include "app/group_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/event_bus.h"

namespace corvane::app {
namespace {

// Keeps each address instead of opening it, so a test can see exactly what the service passed on
// and how many times.
class RecordingOpener : public navigation::Opener {
 public:
  Result<void> open(const std::string& address) override {
    opened.push_back(address);
    return {};
  }
  std::vector<std::string> opened;
};

// The reply of `service` to `command` with `arguments` (JSON text); both
// groups answer on the calling thread.
bridge::Reply ask(bridge::CommandService& service, std::string_view command,
                  std::string_view arguments = "{}") {
  // The reply callback captures `answer` by reference, which works only because the reply is
  // delivered before `ask` returns.
  bridge::Reply answer;
  service.handle(command, bridge::PageCommandCall{
                              .command = std::string(command),
                              .payload = bridge::Payload::json(arguments),
                              .window_label = "main",
                              .webview_label = "main",
                              .origin = {},
                              .grants = {},
                              .reply = bridge::ReplyHandle([&answer](bridge::Reply r) { answer = r; })});
  return answer;
}

TEST(GroupServices, OpenerHandsTheAddressToTheDesktop) {
  auto opener = std::make_shared<RecordingOpener>();
  auto service = opener_service(opener);
  // A successful `open_url` replies with JSON `null`, and the address reaches the opener
  // unchanged, query included.
  EXPECT_EQ(ask(*service, "open_url", R"({"url":"https://example.org/a?b"})").json, "null");
  EXPECT_EQ(opener->opened, std::vector<std::string>{"https://example.org/a?b"});

  // A payload without the `url` key is refused with a message naming the command and the key, and
  // `ok` is false.
  const bridge::Reply missing = ask(*service, "open_url", R"({"address":"x"})");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.json,
            "\"invalid args `url` for command `open_url`: command open_url missing required key url\"");
  EXPECT_EQ(ask(*service, "open_path", R"({"path":"/tmp"})").json,
            "\"Command open_path not found\"");
  // Neither the refused call nor the unknown command reached the opener; only the first address
  // was recorded.
  EXPECT_EQ(opener->opened.size(), 1U);
}

TEST(GroupServices, DeepLinkAnswersFromTheRecordOfLinks) {
  auto links = std::make_shared<navigation::DeepLinks>();
  auto service = deep_link_service(links);
  // Before any links have been delivered, there is no current link, so the reply is `null`.
  EXPECT_EQ(ask(*service, "get_current").json, "null");
  EventBus bus;
  const std::vector<std::string> arguments = {"corvane://auth?code=1", "--flag"};
  // Only the deep-link argument is recorded; `--flag` is left out, giving a one-element list.
  links->deliver(bus, arguments);
  EXPECT_EQ(ask(*service, "get_current").json, R"(["corvane://auth?code=1"])");
  EXPECT_EQ(ask(*service, "is_registered", R"({"protocol":"corvane"})").json, "true");
  EXPECT_EQ(ask(*service, "is_registered", R"({"protocol":"https"})").json, "false");
  EXPECT_EQ(ask(*service, "register", R"({"protocol":"x"})").json, "\"Command register not found\"");
}

// Without the feature's service object there is nothing to answer with, so each factory returns
// null.
TEST(GroupServices, AGroupWithoutItsFeaturesServiceIsNotRegistered) {
  EXPECT_EQ(opener_service(nullptr), nullptr);
  EXPECT_EQ(deep_link_service(nullptr), nullptr);
}

}  // namespace
}  // namespace corvane::app
