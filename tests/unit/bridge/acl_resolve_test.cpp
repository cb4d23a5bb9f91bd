// The build step that resolves permission data, run on a small fixture
// (acl_fixture/): capability order, default lists standing for their members
// across groups, scope numbering, the global scope of a permission without
// commands, denied commands, and the names of core and own commands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/acl_tables.h"

namespace corvane::bridge::acl {
namespace {

const CommandGrants* row(std::span<const CommandGrants> table, std::string_view command) {
  for (const CommandGrants& r : table) {
    if (r.command == command) return &r;
  }
  return nullptr;
}

// "local" or the pattern, with "#n" for a scope number.
std::vector<std::string> describe(const CommandGrants* grants) {
  std::vector<std::string> out;
  if (grants == nullptr) return out;
  for (const GrantEntry& e : grants->entries) {
    std::string text = e.local ? "local" : std::string(e.url_pattern);
    if (e.scope) text += " #" + std::to_string(*e.scope);
    out.push_back(text);
  }
  return out;
}

using Names = std::vector<std::string>;

TEST(AclResolve, FixtureTables) {
  const ResolvedAcl& acl = resolved_acl();
  std::vector<std::string> keys;
  for (const CommandGrants& r : acl.allowed) keys.emplace_back(r.command);
  EXPECT_EQ(keys, (Names{"own_cmd", "plugin:alpha|one", "plugin:alpha|two", "plugin:beta|three"}));

  // Capabilities in order of their identifiers: "a-first" before "b-second".
  EXPECT_EQ(describe(row(acl.allowed, "plugin:alpha|one")), (Names{"local", "https://{service}/b/*"}));
  EXPECT_EQ(describe(row(acl.allowed, "plugin:alpha|two")),
            (Names{"local #1", "https://{service}/b/* #2"}));
  EXPECT_EQ(describe(row(acl.allowed, "plugin:beta|three")), (Names{"https://{service}/b/*"}));
  EXPECT_EQ(describe(row(acl.allowed, "own_cmd")), (Names{"https://{service}/b/*"}));

  const CommandGrants* three = row(acl.allowed, "plugin:beta|three");
  ASSERT_NE(three, nullptr);
  ASSERT_EQ(three->entries[0].windows.size(), 1U);
  EXPECT_EQ(three->entries[0].windows[0], "w*");
  ASSERT_EQ(three->entries[0].webviews.size(), 1U);
  EXPECT_EQ(three->entries[0].webviews[0], "v1");

  ASSERT_EQ(acl.denied.size(), 1U);
  EXPECT_EQ(acl.denied[0].command, "plugin:alpha|two");
  EXPECT_EQ(describe(&acl.denied[0]), (Names{"https://{service}/b/*"}));

  ASSERT_EQ(acl.command_scopes.size(), 2U);
  EXPECT_EQ(acl.command_scopes[0].number, 1U);
  EXPECT_EQ(acl.command_scopes[0].scope.allow_json, R"([{"path":"/x"}])");
  EXPECT_EQ(acl.command_scopes[0].scope.deny_json, "");
  EXPECT_EQ(acl.command_scopes[1].number, 2U);

  ASSERT_EQ(acl.global_scopes.size(), 1U);
  EXPECT_EQ(acl.global_scopes[0].group, "alpha");
  EXPECT_EQ(acl.global_scopes[0].scope.allow_json, R"([{"url":"https://*"}])");
  EXPECT_EQ(acl.global_scopes[0].scope.deny_json, R"([{"url":"http://*"}])");

  EXPECT_TRUE(acl.check_own_commands);
  EXPECT_EQ(acl.manifests.size(), 3U);
}

}  // namespace
}  // namespace corvane::bridge::acl
