/*
 * Tests the deep-link path. deep_links_among keeps the arguments whose scheme is a configured one,
 * and deep_link_payload writes them as a JSON array. DeepLinks::deliver keeps the latest list and
 * announces it on the EventBus under the new-url event. sign_in_listener, attached to that event
 * through a recording window stub, turns announced links into navigation of the main window to the
 * sign-in return path. Recording and announcing are separate: a list is kept whether or not a
 * listener exists, and a listener may reject a list the record has stored.
 */
#include "navigation/deep_links.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "navigation/sign_in_return.h"
#include "recording_windows.h"

namespace corvane::navigation {
namespace {

using Links = std::vector<std::string>;

TEST(DeepLinkArguments, OnlyLinksOfTheShellSchemeCountAndStayAsGiven) {
  // Matching looks at the scheme alone, in any case and with or without "//". A bad port or a bad
  // percent escape still counts, and kept arguments come back byte for byte. Longer schemes that
  // share the prefix, a leading "--" and a bare word without ":" are dropped.
  const Links arguments{"/home/user/notes.txt",    "https://example.com/?a=1", "corvane://x/y?a=1&b=2#f",
                        "not a url",               "CORVANE://Host/P?q",       "corvane:opaque?z",
                        "corvanex://x",            "file:///tmp/corvane://x",  "corvane://x:99999/?bad",
                        "corvane",                 "--corvane:x",              "corvane://x?t=%2F%zz"};
  const Links schemes{"corvane"};
  EXPECT_EQ(deep_links_among(arguments, schemes),
            (Links{"corvane://x/y?a=1&b=2#f", "CORVANE://Host/P?q", "corvane:opaque?z", "corvane://x:99999/?bad",
                   "corvane://x?t=%2F%zz"}));
}

TEST(DeepLinkArguments, PayloadIsAJsonArrayInOrder) {
  // Order is kept as given and embedded quotes get a backslash; an empty list still yields "[]".
  EXPECT_EQ(deep_link_payload(Links{"corvane://b?2", "corvane://a?1"}), R"(["corvane://b?2","corvane://a?1"])");
  EXPECT_EQ(deep_link_payload(Links{"corvane://x?q=\"a\""}), R"(["corvane://x?q=\"a\""])");
  EXPECT_EQ(deep_link_payload(Links{}), "[]");
}

TEST(DeepLinkArguments, BytesThatAreNotUtf8StillMakeValidJson) {
  // The invalid 0xFF byte is replaced by the three UTF-8 bytes of U+FFFD, so the payload stays
  // valid JSON text.
  EXPECT_EQ(deep_link_payload(Links{std::string("corvane://x?q=\xff")}), "[\"corvane://x?q=\xEF\xBF\xBD\"]");
}

TEST(DeepLinkRecord, EmptyAtStart) {
  const DeepLinks links;
  EXPECT_FALSE(links.current().has_value());
}

TEST(DeepLinkRecord, AnnouncesBeforeReplacing) {
  EventBus bus;
  DeepLinks links;
  std::vector<std::pair<std::string, std::optional<Links>>> seen;
  // The listener reads current() while the event is being sent, which shows whether the payload
  // goes out before the stored list changes.
  bus.listen("deep-link://new-url",
             [&](std::string_view payload) { seen.emplace_back(std::string(payload), links.current()); });

  // The non-link "/tmp/file" is filtered out of both the payload and the record.
  links.deliver(bus, Links{"corvane://x?a=1", "/tmp/file", "corvane://y?b=2"});
  links.deliver(bus, Links{"corvane://z?c=3"});

  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0].first, R"(["corvane://x?a=1","corvane://y?b=2"])");
  EXPECT_FALSE(seen[0].second.has_value());
  EXPECT_EQ(seen[1].first, R"(["corvane://z?c=3"])");
  // During the second announcement the record still holds the first delivery's list.
  EXPECT_EQ(seen[1].second, (Links{"corvane://x?a=1", "corvane://y?b=2"}));
  EXPECT_EQ(links.current(), Links{"corvane://z?c=3"});
}

TEST(DeepLinkRecord, ArgumentsWithoutLinksChangeNothing) {
  EventBus bus;
  DeepLinks links;
  int events = 0;
  bus.listen("deep-link://new-url", [&](std::string_view) { ++events; });
  links.deliver(bus, Links{"corvane://x?a=1"});
  // A delivery with no matching link neither fires the event nor clears the record.
  links.deliver(bus, Links{"--verbose", "https://example.com/"});
  links.deliver(bus, Links{});
  EXPECT_EQ(events, 1);
  EXPECT_EQ(links.current(), Links{"corvane://x?a=1"});
}

TEST(DeepLinkRecord, ConfiguredSchemes) {
  EventBus bus;
  DeepLinks links({"corvane", "corvane-dev"});
  // Several schemes may be configured; the kept order is the argument order, not the scheme order.
  links.deliver(bus, Links{"corvane-dev://x?a", "corvane://y?b", "other://z"});
  EXPECT_EQ(links.current(), (Links{"corvane-dev://x?a", "corvane://y?b"}));
}

// A link that arrives before the sign-in listener is registered is recorded
// but leads nowhere; the next one, after registration, navigates.
TEST(DeepLinkRecord, LinkBeforeTheListenerIsOnlyRecorded) {
  auto bus = std::make_shared<EventBus>();
  DeepLinks links;
  auto windows = std::make_shared<testing::RecordingWindows>();

  links.deliver(*bus, Links{"corvane://x?early=1"});
  EXPECT_TRUE(windows->calls.empty());
  EXPECT_EQ(links.current(), Links{"corvane://x?early=1"});

  const auto id = bus->listen(
      "deep-link://new-url", sign_in_listener(testing::app_handle(bus, windows), {"app.corvane.example", std::nullopt, {}}));
  links.deliver(*bus, Links{"corvane://x?late=1"});
  // The link's query moves onto the return path in the main window, which then gets focus. The
  // early link is not replayed once the listener exists.
  EXPECT_EQ(windows->calls, (std::vector<std::string>{
                                "navigate main https://app.corvane.example/desktop-auth-return?late=1", "focus main"}));
  EXPECT_EQ(links.current(), Links{"corvane://x?late=1"});
  bus->unlisten(id);
}

// The record keeps what came; the listener refuses the whole event.
TEST(DeepLinkRecord, MalformedLinkIsAnnouncedAndTheEventDoesNothing) {
  auto bus = std::make_shared<EventBus>();
  DeepLinks links;
  auto windows = std::make_shared<testing::RecordingWindows>();
  const auto id = bus->listen(
      "deep-link://new-url", sign_in_listener(testing::app_handle(bus, windows), {"app.corvane.example", std::nullopt, {}}));
  // Port 99999 is above the 65535 maximum, so the second link is malformed, and the good link
  // before it causes no navigation either.
  links.deliver(*bus, Links{"corvane://x?good=1", "corvane://x:99999/?bad=1"});
  EXPECT_TRUE(windows->calls.empty());
  EXPECT_EQ(links.current(), (Links{"corvane://x?good=1", "corvane://x:99999/?bad=1"}));
  bus->unlisten(id);
}

// Deliveries and reads from several threads always see a whole list.
TEST(DeepLinkRecord, ConcurrentDeliveriesReplaceWholeLists) {
  EventBus bus;
  DeepLinks links;
  const Links first{"corvane://a?1", "corvane://a?2"};
  const Links second{"corvane://b?1"};
  // Two writers deliver different lists while the main thread reads. Every non-empty read must
  // equal one whole list, never a mix of the two.
  std::thread writer_a([&] {
    for (int i = 0; i < 500; ++i) links.deliver(bus, first);
  });
  std::thread writer_b([&] {
    for (int i = 0; i < 500; ++i) links.deliver(bus, second);
  });
  for (int i = 0; i < 500; ++i) {
    const auto now = links.current();
    // A read can come before either writer has delivered, when current() is still empty.
    if (now) {
      EXPECT_TRUE(*now == first || *now == second);
    }
  }
  writer_a.join();
  writer_b.join();
  // Once both writers finish, whichever delivered last decides the final list.
  const auto last = links.current();
  ASSERT_TRUE(last.has_value());
  EXPECT_TRUE(*last == first || *last == second);
}

}  // namespace
}  // namespace corvane::navigation
