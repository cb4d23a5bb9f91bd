// The permission check on the built-in tables: origins, labels and names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/label_pattern.h"
#include "bridge/origin.h"
#include "bridge/permission_set.h"

namespace corvane::bridge {
namespace {

// Builds from the built-in tables, with authority as the service host. The tests below show it put
// in place of {service} in the remote patterns.
PermissionSet built(const std::string& authority) {
  auto set = PermissionSet::build(acl::resolved_acl(), {authority});
  EXPECT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
  return std::move(set).value();
}

// One check and its expected outcome. grants is the number of matching entries that check returns,
// and 0 means check returns no value.
struct CheckCase {
  const char* command;
  const char* address;  // the calling page
  const char* window;
  std::size_t grants;   // 0: refused
};

// Runs each case with the webview label fixed to "main". Only the window label and the calling
// address vary.
void run_cases(const PermissionSet& set, const std::vector<CheckCase>& cases) {
  for (const CheckCase& c : cases) {
    // Names the failing case in the output, since all cases share one test.
    SCOPED_TRACE(std::string(c.command) + " from " + c.address + " in " + c.window);
    const Origin origin = set.classify_origin(c.address);
    const auto grants = set.check(c.command, c.window, "main", origin);
    if (c.grants == 0) {
      EXPECT_FALSE(grants.has_value());
    } else {
      ASSERT_TRUE(grants.has_value());
      EXPECT_EQ(grants->size(), c.grants);
    }
  }
}

TEST(PermissionCheck, ServicePageLocalPagesAndOtherHosts) {
  // The scheme, host and port must match exactly. A host that merely contains the service host, or
  // a path that contains it, matches nothing.
  const PermissionSet set = built("app.corvane.example");
  run_cases(set, {
      // The service page anywhere on its host, over HTTPS: both remote patterns match.
      {"save_download", "https://app.corvane.example", "main", 2},
      {"save_download", "https://app.corvane.example/", "main", 2},
      {"save_download", "https://app.corvane.example/a/b/c?x=1&y=2#frag", "main", 2},
      {"save_download", "https://app.corvane.example/?", "main", 2},
      {"get_download_dir", "https://app.corvane.example/settings#downloads", "main", 2},
      {"plugin:notification|notify", "https://app.corvane.example/inbox", "main", 2},
      {"plugin:notification|cancel", "https://app.corvane.example/", "main", 2},
      // Other hosts, plain HTTP, other ports, look-alike hosts.
      {"save_download", "https://accounts.example.org/login", "main", 0},
      {"save_download", "http://app.corvane.example/", "main", 0},
      {"save_download", "https://app.corvane.example:8443/", "main", 0},
      {"save_download", "https://app.corvane.example.evil.test/", "main", 0},
      {"save_download", "https://evil.test/app.corvane.example/", "main", 0},
      {"save_download", "wss://app.corvane.example/", "main", 0},
      {"save_download", "null", "main", 0},
      {"save_download", "", "main", 0},
      // Local pages get the same commands through the local entry, and the core defaults.
      {"save_download", "corvane-app://localhost/index.html", "main", 1},
      {"plugin:notification|notify", "corvane-app://localhost/", "main", 1},
      {"plugin:window|title", "corvane-app://localhost/", "main", 1},
      {"plugin:window|title", "https://app.corvane.example/", "main", 0},
      {"plugin:event|listen", "https://app.corvane.example/", "main", 0},
      {"plugin:event|listen", "corvane-app://localhost/", "main", 1},
      // Never granted to anybody.
      {"plugin:dialog|open", "https://app.corvane.example/", "main", 0},
      {"plugin:dialog|open", "corvane-app://localhost/", "main", 0},
      {"plugin:opener|open_url", "https://app.corvane.example/", "main", 0},
      {"plugin:opener|open_url", "corvane-app://localhost/", "main", 0},
      {"plugin:deep-link|get_current", "https://app.corvane.example/", "main", 0},
      {"plugin:deep-link|get_current", "corvane-app://localhost/", "main", 0},
      {"plugin:log|log", "corvane-app://localhost/", "main", 0},
      {"plugin:window|set_title", "corvane-app://localhost/", "main", 0},
      {"plugin:webview|print", "corvane-app://localhost/", "main", 0},
      // Names compare byte for byte.
      {"Save_Download", "https://app.corvane.example/", "main", 0},
      {"save_download ", "https://app.corvane.example/", "main", 0},
      {" save_download", "https://app.corvane.example/", "main", 0},
      {"plugin:Notification|notify", "https://app.corvane.example/", "main", 0},
      {"plugin:notification|notify ", "https://app.corvane.example/", "main", 0},
      {"plugin:notification|listChannels", "https://app.corvane.example/", "main", 0},
      {"delete_everything", "https://app.corvane.example/", "main", 0},
      // Only the main window.
      {"save_download", "https://app.corvane.example/", "other", 0},
      {"save_download", "https://app.corvane.example/", "Main", 0},
      {"plugin:window|title", "corvane-app://localhost/", "", 0},
  });
}

// With a port in the authority, the port becomes part of both remote patterns. The same host with
// no port or another port is then refused.
TEST(PermissionCheck, ServiceHostWithAPortTakesThePortIntoThePatterns) {
  const PermissionSet set = built("localhost:8443");
  run_cases(set, {
      {"save_download", "https://localhost:8443/", "main", 2},
      {"save_download", "https://localhost:8443/deep/path?q#h", "main", 2},
      {"save_download", "https://localhost/", "main", 0},
      {"save_download", "https://localhost:9443/", "main", 0},
      {"save_download", "http://localhost:8443/", "main", 0},
  });
  // save_download has three entries. The second and third are the remote patterns with {service}
  // replaced by "localhost:8443".
  const auto& entries = set.allowed().at("save_download");
  ASSERT_EQ(entries.size(), 3U);
  EXPECT_EQ(entries[1].url_pattern, "https://localhost:8443");
  EXPECT_EQ(entries[2].url_pattern, "https://localhost:8443/*");
}

// With the built-in data, check applies to every command name from both kinds of origin, including
// names that are not in any table.
TEST(PermissionCheck, CheckAppliesToEveryNameWithTheBuiltInData) {
  const PermissionSet set = built("app.corvane.example");
  EXPECT_TRUE(set.check_own_commands());
  EXPECT_TRUE(set.check_applies("save_download", set.classify_origin("corvane-app://localhost/")));
  EXPECT_TRUE(set.check_applies("plugin:x|y", set.classify_origin("corvane-app://localhost/")));
  EXPECT_TRUE(set.check_applies("anything", set.classify_origin("https://app.corvane.example/")));
}

// A grant whose windows list is empty but whose webviews list holds "panel-*". A call from window
// "any" passes on the webview label alone.
TEST(PermissionCheck, WebViewLabelPatternAloneCanAdmitACall) {
  // A hand-made table: one local grant for web views labelled "panel-*" only.
  static constexpr std::string_view kWebviews[] = {"panel-*"};
  // The first field is true and the URL pattern empty. Per the comment above, this is a local
  // grant.
  static constexpr acl::GrantEntry kEntries[] = {{true, "", {}, kWebviews, std::nullopt}};
  static constexpr acl::CommandGrants kAllowed[] = {{"plugin:x|y", kEntries}};
  acl::ResolvedAcl data;
  data.allowed = kAllowed;
  data.check_own_commands = true;
  auto set = PermissionSet::build(data, {"app.corvane.example"});
  ASSERT_TRUE(set.ok());
  const Origin local = set->classify_origin("corvane-app://localhost/");
  EXPECT_TRUE(set->check("plugin:x|y", "any", "panel-left", local).has_value());
  // A webview labelled "main" does not match "panel-*", and the empty windows list admits no
  // window, so this call is refused.
  EXPECT_FALSE(set->check("plugin:x|y", "main", "main", local).has_value());
}

// Denials are checked against allowed entries. "cmd" is allowed locally and on the whole service
// host but denied under /private/, so only the private path is refused. "local_only" is both
// allowed and denied by the same local entry, so the denial wins.
TEST(PermissionCheck, DeniedEntriesWinOverAllowedOnes) {
  static constexpr std::string_view kMain[] = {"main"};
  static constexpr acl::GrantEntry kLocal[] = {{true, "", kMain, {}, std::nullopt}};
  static constexpr acl::GrantEntry kRemote[] = {
      {false, "https://{service}/private/*", kMain, {}, std::nullopt}};
  static constexpr acl::GrantEntry kBoth[] = {{true, "", kMain, {}, std::nullopt},
                                              {false, "https://{service}/*", kMain, {}, std::nullopt}};
  static constexpr acl::CommandGrants kAllowed[] = {{"cmd", kBoth}, {"local_only", kLocal}};
  static constexpr acl::CommandGrants kDenied[] = {{"cmd", kRemote}, {"local_only", kLocal}};
  acl::ResolvedAcl data;
  data.allowed = kAllowed;
  data.denied = kDenied;
  auto set = PermissionSet::build(data, {"svc.test"});
  ASSERT_TRUE(set.ok());
  // Both the window and the webview label are "main" in every check here.
  const auto check = [&](const char* command, const char* address) {
    return set->check(command, "main", "main", set->classify_origin(address)).has_value();
  };
  EXPECT_TRUE(check("cmd", "https://svc.test/public/page"));
  EXPECT_FALSE(check("cmd", "https://svc.test/private/page"));
  EXPECT_TRUE(check("cmd", "corvane-app://localhost/"));
  EXPECT_FALSE(check("local_only", "corvane-app://localhost/"));
}

// An unbalanced "(" makes the pattern fail to compile, and the whole build fails rather than one
// entry being dropped.
TEST(PermissionCheck, PatternsThatDoNotCompileFailTheBuild) {
  static constexpr std::string_view kMain[] = {"main"};
  static constexpr acl::GrantEntry kBad[] = {{false, "https://{service}/(", kMain, {}, std::nullopt}};
  static constexpr acl::CommandGrants kAllowed[] = {{"cmd", kBad}};
  acl::ResolvedAcl data;
  data.allowed = kAllowed;
  const auto set = PermissionSet::build(data, {"svc.test"});
  ASSERT_FALSE(set.ok());
  // The error names the pattern after {service} is substituted, not the template.
  EXPECT_NE(set.error().find("https://svc.test/("), std::string::npos) << set.error();
}

TEST(OriginClassification, LocalOnlyForTheBuiltInPageSchemeAndHost) {
  struct Case {
    const char* address;
    bool local;
  };
  for (const Case& c : std::vector<Case>{
           {"corvane-app://localhost", true},
           {"corvane-app://localhost/", true},
           {"corvane-app://localhost/sub/page.html?q#h", true},
           {"corvane-app://localhost:1234/", true},
           {"corvane-app://otherhost/", false},
           {"CORVANE-APP://localhost/", true},  // schemes are case-insensitive
           {"https://localhost/", false},
           {"http://corvane-app/", false},
           {"null", false},
           {"", false},
       }) {
    EXPECT_EQ(classify_origin(c.address).is_local(), c.local) << c.address;
  }
  // Schemes passed in this list count as local too, here with host "x".
  const std::vector<std::string> schemes = {"corvane-ext"};
  EXPECT_TRUE(classify_origin("corvane-ext://x/", kLocalOriginBase, schemes).is_local());
  // An origin that is not local keeps the address exactly as given.
  EXPECT_EQ(classify_origin("https://a.test/p").address, "https://a.test/p");
}

// A label matches only as a whole, with shell wildcards: *, ?, [set], [!set] and a backslash
// escape. Case matters, and "*" also matches the empty label.
TEST(LabelPattern, WholeLabelShellWildcardsCaseSensitive) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
  for (const Case& c : std::vector<Case>{
           {"main", "main", true},
           {"main", "Main", false},
           {"main", "main2", false},
           {"main", "xmain", false},
           {"main", "", false},
           {"*", "", true},
           {"*", "any/thing.x", true},
           {"m?in", "main", true},
           {"m?in", "mn", false},
           {"[mn]ain", "nain", true},
           {"[!m]ain", "main", false},
           {"panel-*", "panel-", true},
           {"panel-*", "panel", false},
           {"a\\*", "a*", true},
           {"a\\*", "ab", false},
       }) {
    EXPECT_EQ(label_matches(c.pattern, c.label), c.matches) << c.pattern << " / " << c.label;
  }
  // The label is compared over its full length of six bytes, so an embedded NUL followed by more
  // bytes does not make it equal "main".
  EXPECT_FALSE(label_matches("main", std::string_view("main\0x", 6)));
}

}  // namespace
}  // namespace corvane::bridge
