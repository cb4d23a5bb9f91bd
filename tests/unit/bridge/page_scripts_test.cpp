// The page-script API as injected: order, and the key bound into the core.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bridge/bridge_key.h"
#include "bridge/page_scripts.h"

namespace corvane::bridge {
namespace {

// The order of the list is the order of injection, with the core script first.
TEST(PageScripts, SixScriptsInInjectionOrder) {
  std::vector<std::string> names;
  for (const PageScriptSource& script : page_script_sources()) names.emplace_back(script.name);
  EXPECT_EQ(names, (std::vector<std::string>{"core.js", "deep_link.js", "dialog.js", "log.js",
                                             "notification.js", "opener.js"}));
}

// page_scripts gives eight scripts: the six API scripts, then the print and drag-region shims.
// page_shim returns an empty string for an unknown name.
TEST(PageScripts, ShimsByNameAndTheCoreGroupsShimsAfterTheApi) {
  std::vector<std::string> names;
  for (const PageScriptSource& shim : page_shim_sources()) names.emplace_back(shim.name);
  EXPECT_EQ(names, (std::vector<std::string>{"notification.js", "dialog.js", "link_click.js",
                                             "print.js", "drag_region.js"}));
  EXPECT_NE(page_shim("link_click.js").find("plugin:opener|open_url"), std::string::npos);
  EXPECT_TRUE(page_shim("nothing.js").empty());

  const auto key = BridgeKey::generate();
  ASSERT_TRUE(key.ok());
  const auto scripts = page_scripts(*key);
  ASSERT_EQ(scripts.size(), 8U);
  EXPECT_EQ(scripts[6], page_shim("print.js"));
  EXPECT_EQ(scripts[7], page_shim("drag_region.js"));
}

// The core script is a parenthesised function called with one JSON object, whose keys appear in
// alphabetical order. The key is placed in it verbatim.
TEST(PageScripts, CoreIsCalledWithTheKeyAsJson) {
  const auto key = BridgeKey::generate();
  ASSERT_TRUE(key.ok());
  const auto scripts = page_scripts(*key);
  ASSERT_GE(scripts.size(), 6U);
  const std::string& core = scripts.front();
  EXPECT_TRUE(core.starts_with("(")) << core.substr(0, 40);
  EXPECT_NE(core.find(")({\"clearanceFrom\":1048576,\"clearanceHeader\":\"Corvane-Clearance\","
                      "\"documentSchemeHeader\":\"Corvane-Document-Scheme\",\"endpoint\":\"corvane-ipc://localhost/\",\"key\":\"" +
                      key->text() +
                      "\",\"keyHeader\":\"Corvane-Bridge-Key\",\"lengthHeader\":\"Corvane-Body-Length\"});"),
            std::string::npos);
  // Only the core script knows the key.
  for (std::size_t i = 1; i < scripts.size(); ++i) {
    EXPECT_EQ(scripts[i].find(key->text()), std::string::npos);
  }
}

// Each key is 64 lowercase hex characters, and 20 keys in a row must all differ.
TEST(BridgeKey, FreshAndWellFormedEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const auto key = BridgeKey::generate();
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(key->text().size(), 64U);
    EXPECT_EQ(key->text().find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(key->text());
  }
  EXPECT_EQ(seen.size(), 20U);
}

TEST(BridgeKey, MatchesOnlyItself) {
  const auto key = BridgeKey::generate();
  ASSERT_TRUE(key.ok());
  std::string other = key->text();
  // Switching the last character between '0' and '1' always yields a key of the same length that
  // differs in exactly one byte.
  other.back() = other.back() == '0' ? '1' : '0';
  EXPECT_TRUE(key->matches(key->text()));
  EXPECT_FALSE(key->matches(other));
  // Empty, one character longer and one character shorter must all fail. A match therefore needs
  // equal length as well as equal bytes.
  EXPECT_FALSE(key->matches(""));
  EXPECT_FALSE(key->matches(key->text() + "0"));
  EXPECT_FALSE(key->matches(key->text().substr(1)));
}

}  // namespace
}  // namespace corvane::bridge
