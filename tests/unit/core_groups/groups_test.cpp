// The core groups over a desktop without a display: arguments, answers,
// resources, channels and events.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fake_desktop.h"

namespace corvane::core_groups {
namespace {

using nlohmann::json;
using testing::FakeCore;

// Checks that a reply came and succeeded, then parses its JSON; on a missing or error reply the
// failure is recorded and a null json is returned, so the caller's comparison fails too rather
// than parsing an error text as a result.
json ok(const std::optional<bridge::Reply>& reply) {
  EXPECT_TRUE(reply && reply->ok) << (reply ? reply->json : "no reply");
  return reply && reply->ok ? json::parse(reply->json) : json();
}

// Error replies carry a JSON string, returned here as plain text; a missing or successful reply
// gives an empty string, so checks with empty() or find() fail along with the recorded
// expectation.
std::string error(const std::optional<bridge::Reply>& reply) {
  EXPECT_TRUE(reply && !reply->ok) << (reply ? reply->json : "no reply");
  return reply && !reply->ok ? json::parse(reply->json).get<std::string>() : "";
}

// Each bad argument must come back as an error reply whose text starts with the key and the
// command; rfind(message, 0) == 0 is a starts-with test, so detail after the expected text is
// allowed.
TEST(CoreGroups, ArgumentFaultsAreRepliesNamingTheKeyAndCommand) {
  FakeCore core;
  struct Case {
    const char *group, *command, *body, *message;
  };
  // The cases cover a wrong type, a missing key, values out of range (width -1, byte 256), a
  // fraction where an integer id is needed, and a fault inside an object, which also names the
  // member after the key.
  const Case cases[] = {
      {"path", "join", R"({"paths":"a"})", "invalid args `paths` for command `join`: invalid type: string \"a\""},
      {"path", "dirname", R"({})", "invalid args `path` for command `dirname`: command dirname missing required key path"},
      {"image", "new", R"({"rgba":[1],"width":-1,"height":1})", "invalid args `width` for command `new`: invalid value: integer `-1`"},
      {"image", "new", R"({"rgba":[256],"width":1,"height":1})", "invalid args `rgba` for command `new`: invalid value: integer `256`"},
      {"resources", "close", R"({"rid":1.5})", "invalid args `rid` for command `close`: invalid type: floating point `1.5`"},
      {"menu", "new", R"({"kind":"Menu","options":{"enabled":"yes"}})", "invalid args `options` for command `new`: member `enabled`: invalid type: string \"yes\""},
      {"event", "listen", R"({"event":"a"})", "invalid args `handler` for command `listen`: command listen missing required key handler"},
      {"window", "title", R"({"label":5})", "invalid args `label` for command `title`: invalid type: integer `5`"},
      {"window", "monitor_from_point", R"({"x":"1","y":2})", "invalid args `x` for command `monitor_from_point`: invalid type: string \"1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The streamed message makes a second, identical call only to show the whole text when the
    // prefix differs.
    EXPECT_EQ(error(core.call(c.group, c.command, c.body)).rfind(c.message, 0), 0U)
        << error(core.call(c.group, c.command, c.body));
  }
  // A command the group lacks answers a plain not-found text, not an argument fault.
  EXPECT_EQ(error(core.call("window", "set_title", "{}")), "Command set_title not found");
}

TEST(CoreGroups, WindowAnswersInPhysicalPixelsAndToggles) {
  FakeCore core;
  EXPECT_EQ(ok(core.call("window", "title", "{}")), "Corvane");
  // Sizes are answered in physical pixels, here the fake window's 1440 by 900.
  EXPECT_EQ(ok(core.call("window", "inner_size", "{}")), json({{"width", 1440}, {"height", 900}}));
  EXPECT_EQ(ok(core.call("window", "is_maximized", "{}")), false);
  EXPECT_EQ(ok(core.call("window", "internal_toggle_maximize", "{}")), nullptr);
  // The label "main" names the same window that the call with no label reached, so the toggle
  // shows here.
  EXPECT_EQ(ok(core.call("window", "is_maximized", R"({"label":"main"})")), true);
  EXPECT_EQ(error(core.call("window", "title", R"({"label":"other"})")), "window not found: other");
  // The monitor is 1920 wide: x 1919 lies on it, while x 1920 lies on no monitor and answers null.
  EXPECT_EQ(ok(core.call("window", "monitor_from_point", R"({"x":1919,"y":0})"))["size"]["width"], 1920);
  EXPECT_EQ(ok(core.call("window", "monitor_from_point", R"({"x":1920,"y":0})")), nullptr);
  // Developer tools are off in the settings: nothing happens.
  EXPECT_EQ(ok(core.call("webview", "internal_toggle_devtools", "{}")), nullptr);
  // The fake desktop counts toggles, so zero shows the command returned without reaching it.
  EXPECT_EQ(core.desktop.devtools_toggles, 0);
  EXPECT_EQ(ok(core.call("webview", "webview_position", "{}")), json({{"x", 0}, {"y", 30}}));
}

TEST(CoreGroups, ImagesLiveUntilClosedAndAClosedIdIsAnError) {
  FakeCore core;
  // Eight bytes are exactly 2 × 1 pixels × 4 RGBA channels; the answer is the resource id the
  // later calls use.
  const json rid = ok(core.call("image", "new", R"({"rgba":[1,2,3,4,5,6,7,8],"width":2,"height":1})"));
  EXPECT_EQ(ok(core.call("image", "size", json{{"rid", rid}}.dump())), json({{"width", 2}, {"height", 1}}));
  EXPECT_EQ(ok(core.call("image", "rgba", json{{"rid", rid}}.dump())), json({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_NE(error(core.call("image", "new", R"({"rgba":[1],"width":2,"height":1})")).find("needs 8 RGBA bytes, not 1"),
            std::string::npos);
  // 4294967295 by 4294967295 pixels at 4 bytes each is refused as too large rather than compared
  // with the empty byte list.
  EXPECT_EQ(error(core.call("image", "new", R"({"rgba":[],"width":4294967295,"height":4294967295})")).find("too large") != std::string::npos, true);
  EXPECT_EQ(ok(core.call("image", "from_bytes", R"({"bytes":[1,1,9,9,9,9]})")).is_number(), true);
  EXPECT_EQ(ok(core.call("resources", "close", json{{"rid", rid}}.dump())), nullptr);
  // Once closed, the id no longer names an image, a second close fails too, and an id never handed
  // out fails the same way.
  EXPECT_FALSE(error(core.call("image", "size", json{{"rid", rid}}.dump())).empty());
  EXPECT_FALSE(error(core.call("resources", "close", json{{"rid", rid}}.dump())).empty());
  EXPECT_FALSE(error(core.call("resources", "close", R"({"rid":4000000000})")).empty());
}

TEST(CoreGroups, MenusBuiltItemByItemAndInstalledAsTheMenuBar) {
  FakeCore core;
  // Creates one menu resource and keeps only the rid of its answer.
  const auto make = [&](const json& args) { return ok(core.call("menu", "new", args.dump()))["rid"]; };
  const json open = make({{"kind", "MenuItem"}, {"options", {{"id", "open"}, {"text", "Open"}}}});
  const json wrap = make({{"kind", "Check"}, {"options", {{"text", "Wrap"}, {"checked", true}}}});
  const json file = make({{"kind", "Submenu"}, {"options", {{"text", "File"}}}});
  const json bar = make({{"kind", "Menu"}});
  // File takes the two items and the bar takes File, giving bar > File > {Open, Wrap}.
  ok(core.call("menu", "append", json{{"rid", file}, {"items", {open, wrap}}}.dump()));
  ok(core.call("menu", "append", json{{"rid", bar}, {"items", {file}}}.dump()));
  const json items = ok(core.call("menu", "items", json{{"rid", file}}.dump()));
  ASSERT_EQ(items.size(), 2U);
  EXPECT_EQ(items[0]["text"], "Open");
  EXPECT_EQ(items[1]["checked"], true);
  // The lookup is asked of the bar yet finds Open one level down, inside File, and answers the
  // same rid.
  EXPECT_EQ(ok(core.call("menu", "get", json{{"rid", bar}, {"id", "open"}}.dump()))["rid"], open);
  // Menus do not nest as items; nothing contains itself.
  EXPECT_FALSE(error(core.call("menu", "append", json{{"rid", file}, {"items", {bar}}}.dump())).empty());
  EXPECT_FALSE(error(core.call("menu", "append", json{{"rid", file}, {"items", {file}}}.dump())).empty());
  // Only check items have a checked state, so asking a plain item is an error.
  EXPECT_FALSE(error(core.call("menu", "is_checked", json{{"rid", open}}.dump())).empty());
  EXPECT_FALSE(error(core.call("menu", "new", R"({"kind":"Predefined","options":{"item":"Explode"}})")).empty());
  // An accelerator with a modifier but no key after it is refused.
  EXPECT_FALSE(error(core.call("menu", "set_accelerator", json{{"rid", open}, {"accelerator", "Ctrl+"}}.dump())).empty());

  ok(core.call("menu", "set_as_app_menu", json{{"rid", bar}}.dump()));
  EXPECT_EQ(core.menus.bar_items, 1U);
  // Taken before the edit so the test sees exactly one refresh caused by it.
  const int updates = core.menus.bar_updates;
  ok(core.call("menu", "set_text", json{{"rid", open}, {"text", "Open..."}}.dump()));
  EXPECT_EQ(core.menus.bar_updates, updates + 1);  // an edit of the bar shows at once
  // Removing position 0 answers the removed item's description, carrying the edited text.
  EXPECT_EQ(ok(core.call("menu", "remove_at", json{{"rid", file}, {"position", 0}}.dump()))["text"], "Open...");
  // A position past the end answers null rather than an error.
  EXPECT_EQ(ok(core.call("menu", "remove_at", json{{"rid", file}, {"position", 9}}.dump())), nullptr);
  EXPECT_EQ(ok(core.call("menu", "popup", json{{"rid", bar}, {"at", {{"x", 1}, {"y", 2}}}}.dump())), nullptr);
  EXPECT_FALSE(error(core.call("menu", "popup", json{{"rid", bar}, {"at", {{"x", "1"}}}}.dump())).empty());
  const json standard = ok(core.call("menu", "create_default", "{}"));
  EXPECT_EQ(ok(core.call("menu", "items", json{{"rid", standard["rid"]}}.dump())).size(), 6U);
}

TEST(CoreGroups, ListenersGetEventsOnTheirChannelUntilTheyUnlisten) {
  FakeCore core;
  // The handler number is the channel the events go to; the answer is the listener id that each
  // delivered event carries.
  const json id = ok(core.call("event", "listen", R"({"event":"ping","handler":77})"));
  EXPECT_EQ(ok(core.call("event", "emit", R"({"event":"ping","payload":{"n":1}})")), nullptr);
  // Emitted straight on the state under another name, so it must not reach channel 77.
  core.state.events.emit("other", 1);
  const json batch = ok(core.call("__bridge", "fetch_channel_data", R"({"id":77})"));
  EXPECT_EQ(batch, json::array({{{"event", "ping"}, {"id", id}, {"payload", {{"n", 1}}}}}));

  // Nothing waiting: the fetch is answered when the next event comes.
  bridge::Reply later;
  bool answered = false;
  // Fetched directly with the main page's identity, so the answer arrives later through the handle
  // instead of as a return value.
  core.state.channels.fetch(77, {"main", "main", "corvane-app://localhost"},
                            bridge::ReplyHandle([&](bridge::Reply r) { later = std::move(r), answered = true; }));
  EXPECT_FALSE(answered);
  ok(core.call("event", "emit_to", R"({"target":"main","event":"ping"})"));
  EXPECT_TRUE(answered);
  // emit_to with no payload delivers null as the payload.
  EXPECT_EQ(json::parse(later.json)[0]["payload"], nullptr);

  ok(core.call("event", "unlisten", json{{"event", "ping"}, {"eventId", id}}.dump()));
  ok(core.call("event", "emit", R"({"event":"ping"})"));
  // No reply at all: the fetch is held until an event arrives, and after unlisten none does.
  EXPECT_FALSE(core.call("__bridge", "fetch_channel_data", R"({"id":77})"));  // waits: nothing came
}

TEST(CoreGroups, ChannelsBelongToThePageThatOpenedThem) {
  FakeCore core;
  EXPECT_EQ(error(core.call("__bridge", "fetch_channel_data", R"({"id":5})")), "channel 5 not found");
  EXPECT_FALSE(error(core.call("__bridge", "fetch_channel_data", R"({"id":"5"})")).empty());
  // Opens channel 5 for the page calling through core.call.
  ok(core.call("event", "listen", R"({"event":"a","handler":5})"));
  bridge::Reply other;
  core.state.channels.fetch(5, {"main", "main", "https://elsewhere.example"},
                            bridge::ReplyHandle([&](bridge::Reply r) { other = std::move(r); }));
  EXPECT_FALSE(other.ok);
  // The other origin gets the same text as for a channel that does not exist.
  EXPECT_EQ(json::parse(other.json), "channel 5 not found");
  // Another page may not take the id over; a page that leaves loses its channels.
  EXPECT_FALSE(core.state.channels.open(5, {"main", "main", "https://elsewhere.example"}).ok());
  // An event name with a space and handler 0 are both refused.
  EXPECT_FALSE(error(core.call("event", "listen", R"({"event":"bad name","handler":6})")).empty());
  EXPECT_FALSE(error(core.call("event", "listen", R"({"event":"a","handler":0})")).empty());
  // Both the listeners and the channels of the webview are dropped, so channel 5 is gone
  // afterwards.
  core.state.events.forget_webview("main");
  core.state.channels.close_webview("main");
  EXPECT_EQ(error(core.call("__bridge", "fetch_channel_data", R"({"id":5})")), "channel 5 not found");
}

TEST(CoreGroups, ResolveDirectoryAndAppAnswers) {
  FakeCore core;
  // AppConfig resolves under the fake home's .config and the app identifier, with a/../b.json
  // normalized to b.json first.
  EXPECT_EQ(ok(core.call("path", "resolve_directory", R"({"directory":"AppConfig","path":"a/../b.json"})")),
            "/home/user/.config/app.corvane.test/b.json");
  // An absolute path cannot be placed under a base directory.
  EXPECT_FALSE(error(core.call("path", "resolve_directory", R"({"directory":"Home","path":"/etc"})")).empty());
  EXPECT_FALSE(error(core.call("path", "resolve_directory", R"({"directory":"Video"})")).empty());
  EXPECT_EQ(ok(core.call("path", "resolve", R"({"paths":["x"]})")), "/work/x");
  EXPECT_EQ(ok(core.call("app", "version", "{}")), "1.2.0");
  // An empty array is accepted as the arguments of a command that takes none.
  EXPECT_EQ(ok(core.call("app", "identifier", "[]")), "app.corvane.test");
  ok(core.call("app", "register_listener", R"({"event":"back-button","handler":9})"));
  ok(core.call("app", "remove_listener", R"({"event":"back-button","channelId":9})"));
  // The first removal took the listener, so removing it again is an error.
  EXPECT_FALSE(error(core.call("app", "remove_listener", R"({"event":"back-button","channelId":9})")).empty());
}

}  // namespace
}  // namespace corvane::core_groups
