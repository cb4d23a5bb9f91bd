// The bridge's check and routing: refusals, plugin groups, the page command
// handler, the channel-fetch exemption.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/bridge.h"
#include "bridge/transport.h"

namespace corvane::bridge {
namespace {

// The address carries a query and a fragment, and the authorize test expects it back unchanged in
// the verdict's origin. With "app.corvane.example" given to the permission set as the service
// host, it is the page whose calls the ACL grants.
constexpr const char* kService = "https://app.corvane.example/page?x#y";
// The authorize test expects this address to be classified as Origin::Kind::local, while the other
// addresses come out remote.
constexpr const char* kLocal = "corvane-app://localhost/index.html";

// The services registered by the fixture append "group:command" to log as they run. The reply
// handle of each call appends to replies, so a test can check both what ran and what came back.
struct Routed {
  std::vector<std::string> log;  // what ran, in order
  std::vector<Reply> replies;
};

class BridgeRouting : public ::testing::Test {
 protected:
  // Builds the bridge from the resolved ACL with one service host. It then registers four groups
  // whose handlers log before answering, so a test can tell a refusal by the check from a refusal
  // by a service.
  BridgeRouting()
      : bridge_(std::move(PermissionSet::build(acl::resolved_acl(), {"app.corvane.example"})).value()) {
    // Answers only get_download_dir, with the fixed "/dl". Any other name the check lets through,
    // such as save_download, gets the not-found message, which is how
    // AllowedNamesWithoutAServiceOrHandler sees a granted but unknown name.
    serve(kShellCommandsKey, [this](std::string_view command, PageCommandCall call) {
      routed_.log.push_back("shell:" + std::string(command));
      if (command != "get_download_dir") return std::move(call.reply).reject(not_found_message(command));
      std::move(call.reply).resolve_string("/dl");
    });
    // The log records how many grants came with the call. AllowedCallsReachTheirGroupOrTheHandler
    // expects 2 for both notify and cancel, because the grants arrive with the verdict, not with
    // the command's own handling.
    serve("notification", [this](std::string_view command, PageCommandCall call) {
      routed_.log.push_back("notification:" + std::string(command) + ":" +
                            std::to_string(call.grants.size()));
      // Returning the void reject ends the handler early, so exactly one of resolve or reject runs
      // per call.
      if (command == "notify") return std::move(call.reply).resolve_null();
      std::move(call.reply).reject(not_found_message(command));
    });
    serve("window", [this](std::string_view command, PageCommandCall call) {
      routed_.log.push_back("window:" + std::string(command));
      std::move(call.reply).resolve_string("Corvane");
    });
    // The channel fetch is routed to this group. Its "[]" answer is what
    // ChannelFetchIsNeverChecked expects.
    serve("__bridge", [this](std::string_view command, PageCommandCall call) {
      routed_.log.push_back("__bridge:" + std::string(command));
      std::move(call.reply).resolve_json("[]");
    });
  }

  // Wraps a lambda as a FunctionService so every group in these tests is a plain function keyed by
  // its group name.
  void serve(std::string_view key, FunctionService::Handle handle) {
    bridge_.register_service(key, std::make_shared<FunctionService>(std::move(handle)));
  }

  // Sends one call and returns its reply ("ok <json>" or "error <json>").
  std::string call(const std::string& command, const char* address = kService,
                   const char* window = "main") {
    // The reply count before the call lets the check below demand exactly one reply, delivered
    // before receive returns. That holds here because every registered handler replies inline.
    const std::size_t before = routed_.replies.size();
    // Every call is built with the remote kind whatever its address, yet calls from kLocal still
    // get the grants of local pages in these tests. The outcome therefore follows the address, not
    // this kind. The grants list starts empty and the bridge supplies it.
    PageCommandCall c{command, Payload(), window, "main", Origin{Origin::Kind::remote, address}, {},
                      ReplyHandle([this](Reply reply) { routed_.replies.push_back(std::move(reply)); })};
    bridge_.receive(std::move(c));
    EXPECT_EQ(routed_.replies.size(), before + 1) << "exactly one reply for " << command;
    // Returning early keeps back() from reading another call's reply, or an empty vector, when the
    // count is wrong.
    if (routed_.replies.size() != before + 1) return "";
    const Reply& reply = routed_.replies.back();
    return (reply.ok ? "ok " : "error ") + reply.json;
  }

  Routed routed_;
  Bridge bridge_;
};

// command_name strips the leading '/' and undoes percent escapes; for example "%3A" becomes ':'
// and "%7C" becomes '|'. Whatever comes out then meets the same ACL check as a name sent directly.
TEST_F(BridgeRouting, ANameDecodedFromTheBridgeAddressIsCheckedLikeAnyOther) {
  struct Case {
    std::string path;
    std::string name;
    std::string reply;
  };
  // The NUL cases need an explicit length because a literal would stop at the NUL. 17 is the 16
  // bytes of "get_download_dir" plus the NUL, and 28 is the 26 of the plugin name plus NUL and
  // 'x'. In the \xFF case the reply holds EF BF BD, the UTF-8 replacement character. "/" decodes
  // to an empty name, so the message has two spaces.
  const Case cases[] = {
      {"/get_download_dir", "get_download_dir", R"(ok "/dl")"},
      {"/plugin%3Anotification%7Cnotify", "plugin:notification|notify", "ok null"},
      // An encoded NUL makes a name the permission data cannot hold: refused
      // like any unknown name, the name given back as sent.
      {"/get_download_dir%00", std::string("get_download_dir\0", 17),
       R"(error "Command get_download_dir\u0000 not allowed by ACL")"},
      {"/plugin%3Anotification%7Cnotify%00x", std::string("plugin:notification|notify\0x", 28),
       R"(error "Command plugin:notification|notify\u0000x not allowed by ACL")"},
      // A '%' that starts no escape is kept; bytes that are not UTF-8 come back replaced.
      {"/get_download_dir%zz%", "get_download_dir%zz%",
       R"(error "Command get_download_dir%zz% not allowed by ACL")"},
      {"/get_download_dir%FF", "get_download_dir\xFF",
       "error \"Command get_download_dir\xEF\xBF\xBD not allowed by ACL\""},
      {"/", "", R"(error "Command  not allowed by ACL")"},
  };
  // Each case checks the decoded name first and then the reply, so a failure shows which of the
  // two steps went wrong.
  for (const Case& c : cases) {
    const std::string name = command_name(c.path);
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(call(name), c.reply) << c.path;
  }
}

// Covers a group absent from the ACL, a command denied even to local pages, a different case, a
// trailing space, a host other than the service, the window label "second", and a command the ACL
// leaves out of an allowed group. Each refusal quotes the name byte for byte.
TEST_F(BridgeRouting, RefusalsNameTheCommandExactlyAsSent) {
  EXPECT_EQ(call("plugin:dialog|open"), R"(error "Command plugin:dialog|open not allowed by ACL")");
  EXPECT_EQ(call("plugin:opener|open_url", kLocal),
            R"(error "Command plugin:opener|open_url not allowed by ACL")");
  EXPECT_EQ(call("plugin:deep-link|get_current"),
            R"(error "Command plugin:deep-link|get_current not allowed by ACL")");
  EXPECT_EQ(call("Save_Download"), R"(error "Command Save_Download not allowed by ACL")");
  EXPECT_EQ(call("save_download "), R"(error "Command save_download  not allowed by ACL")");
  EXPECT_EQ(call("get_download_dir", "https://accounts.example.org/"),
            R"(error "Command get_download_dir not allowed by ACL")");
  EXPECT_EQ(call("get_download_dir", kService, "second"),
            R"(error "Command get_download_dir not allowed by ACL")");
  EXPECT_EQ(call("plugin:notification|listChannels"),
            R"(error "Command plugin:notification|listChannels not allowed by ACL")");
  // Nothing behind the check ran.
  EXPECT_TRUE(routed_.log.empty());
}

// cancel passes the check, but the notification group itself rejects it. Its message names only
// the part after the bar, "cancel", and not the full plugin name.
TEST_F(BridgeRouting, AllowedCallsReachTheirGroupOrTheHandler) {
  EXPECT_EQ(call("get_download_dir"), R"(ok "/dl")");
  EXPECT_EQ(call("plugin:notification|notify"), "ok null");
  EXPECT_EQ(call("plugin:notification|cancel"), R"(error "Command cancel not found")");
  EXPECT_EQ(call("plugin:window|title", kLocal), R"(ok "Corvane")");
  EXPECT_EQ(routed_.log, (std::vector<std::string>{"shell:get_download_dir",
                                                   "notification:notify:2",
                                                   "notification:cancel:2", "window:title"}));
}

// A name can pass the ACL and still fail: the bridge answers "plugin <group> not found" when no
// service holds the group, and the shell's service answers "Command <name> not found".
TEST_F(BridgeRouting, AllowedNamesWithoutAServiceOrHandler) {
  // Granted to local pages, but no tray service is registered.
  EXPECT_EQ(call("plugin:tray|new", kLocal), R"(error "plugin tray not found")");
  // Granted, but the service of the shell's own commands does not know it.
  EXPECT_EQ(call("save_download"), R"(error "Command save_download not found")");
}

// No service is registered at all, so a plain name the ACL grants to the service host gets the
// not-found reply from the bridge. It does not get a refusal.
TEST(BridgeServices, PlainNamesFindNoServiceWithoutTheShellsOwn) {
  Bridge bridge(std::move(PermissionSet::build(acl::resolved_acl(), {"svc.test"})).value());
  std::vector<std::string> replies;
  bridge.receive({"get_download_dir", Payload(), "main", "main",
                  Origin{Origin::Kind::remote, "https://svc.test/"}, {},
                  ReplyHandle([&replies](Reply r) { replies.push_back(r.json); })});
  EXPECT_EQ(replies, std::vector<std::string>{R"("Command get_download_dir not found")"});
}

// The channel fetch comes from an unknown host and from the window "other", both of which fail
// every other check. It still reaches the "__bridge" group as "fetch_channel_data".
TEST_F(BridgeRouting, ChannelFetchIsNeverChecked) {
  EXPECT_EQ(call(std::string(kChannelFetchCommand), "https://anywhere.example/", "other"), "ok []");
  EXPECT_EQ(routed_.log, std::vector<std::string>{"__bridge:fetch_channel_data"});
}

// The check alone, as the transport runs it before reading a body: the
// verdict, the classified origin and the grants, and nothing routed.
TEST_F(BridgeRouting, AuthorizeDecidesFromTheNameLabelsAndOriginAlone) {
  // Each case gives the command, the page address, the window label, the expected verdict, and for
  // allowed calls the origin kind that authorize should derive from the address.
  struct Case {
    const char* command;
    const char* address;
    const char* window;
    bool allowed;
    Origin::Kind kind;
  };
  const Case cases[] = {
      {"save_download", kService, "main", true, Origin::Kind::remote},
      {"save_download", "https://accounts.example.org/", "main", false, Origin::Kind::remote},
      {"save_download", kService, "second", false, Origin::Kind::remote},
      {"plugin:window|title", kLocal, "main", true, Origin::Kind::local},
      {"plugin:opener|open_url", kLocal, "main", false, Origin::Kind::local},
      {"definitely_not_a_command", kService, "main", false, Origin::Kind::remote},
      {kChannelFetchCommand.data(), "https://anywhere.example/", "other", true, Origin::Kind::remote},
  };
  for (const Case& c : cases) {
    // The arguments are the command, the window label, the webview label and the address, and no
    // payload. This is the call the transport can make before it has read a body.
    const auto authorization = bridge_.authorize(c.command, c.window, "main", c.address);
    ASSERT_EQ(authorization.ok(), c.allowed) << c.command << " from " << c.address;
    if (!c.allowed) {
      // A refusal carries the same not_allowed_message text that receive sends back, so the early
      // check and full routing refuse in the same words.
      EXPECT_EQ(authorization.error(), not_allowed_message(c.command));
      continue;
    }
    EXPECT_EQ(authorization->origin.kind, c.kind) << c.command;
    EXPECT_EQ(authorization->origin.address, c.address);
  }
  // Grants come with the verdict for the command that needs them.
  const auto notify = bridge_.authorize("plugin:notification|notify", "main", "main", kService);
  ASSERT_TRUE(notify.ok());
  // Two grants match what the notification handler logs when routed, since both come from the same
  // verdict.
  EXPECT_EQ(notify->grants.size(), 2U);
  // An empty log shows that authorize never calls a service.
  EXPECT_TRUE(routed_.log.empty());
}

// A bare ACL built here holds only these five plugin names, all with the same grant entry, and
// leaves "plain" out. With check_own_commands set, "plain" is therefore refused.
TEST(BridgeNames, PluginNamesSplitAtTheFirstBar) {
  std::vector<std::string> seen;
  static constexpr std::string_view kMain[] = {"main"};
  static constexpr acl::GrantEntry kAnyLocal[] = {{true, "", kMain, {}, std::nullopt}};
  static constexpr acl::CommandGrants kAllowed[] = {{"plugin:g", kAnyLocal},
                                                    {"plugin:g|", kAnyLocal},
                                                    {"plugin:g|a|b", kAnyLocal},
                                                    {"plugin:|x", kAnyLocal},
                                                    {"plugin:__app-acl__|plain", kAnyLocal}};
  acl::ResolvedAcl data;
  data.allowed = kAllowed;
  data.check_own_commands = true;
  Bridge bridge(std::move(PermissionSet::build(data, {"svc.test"})).value());
  // The brackets make an empty command visible in the log: "plugin:g" and "plugin:g|" both reach
  // group g with the command "[]".
  const auto record = [&seen](std::string_view command, PageCommandCall call) {
    seen.push_back("[" + std::string(command) + "]");
    std::move(call.reply).resolve_null();
  };
  bridge.register_service("g", std::make_shared<FunctionService>(record));
  // The shell's own commands answer plain names only, never a "plugin:" name.
  bridge.register_service(kShellCommandsKey, std::make_shared<FunctionService>(record));
  std::vector<std::string> replies;
  for (const char* name : {"plugin:g", "plugin:g|", "plugin:g|a|b", "plugin:|x", "plain",
                           "plugin:__app-acl__|plain"}) {
    // The address is kLocal but the kind is remote. As in the fixture, the grant entries must
    // still match for the first three names to reach group g.
    bridge.receive({name, Payload(), "main", "main", Origin{Origin::Kind::remote, kLocal}, {},
                    ReplyHandle([&replies](Reply r) { replies.push_back(r.json); })});
  }
  // Only the first three names reach g, and "plugin:g|a|b" arrives as "a|b" because only the first
  // bar splits. The shell's own service, registered above, sees nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"[]", "[]", "[a|b]"}));
  // "plugin:|x" has an empty group, hence two spaces. "plugin:__app-acl__|plain" passes the check
  // but finds no group of that name, so a plugin name never reaches the shell's own commands.
  EXPECT_EQ(replies, (std::vector<std::string>{"null", "null", "null", R"("plugin  not found")",
                                               R"("Command plain not allowed by ACL")",
                                               R"("plugin __app-acl__ not found")"}));
}

}  // namespace
}  // namespace corvane::bridge
