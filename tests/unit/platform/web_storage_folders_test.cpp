/*
 * Checks web_storage_folders, which derives data and cache folders for an app id from an
 * Environment. An Environment pairs a variable lookup with an account-home lookup. XDG_DATA_HOME
 * and XDG_CACHE_HOME win when they are absolute. Otherwise the code joins HOME with .local/share
 * or .cache, and an empty or unset HOME falls back to the account home. It fails only when it
 * needs a home and none is available.
 */
#include "platform/web_storage_folders.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace corvane::platform {
namespace {

downloads::Environment environment(std::map<std::string, std::string> variables,
                                   std::optional<std::string> account_home = "/home/account") {
  // The map is captured by value, so the lookup still works after environment() returns. A name
  // missing from the map gives nullopt, which models an unset variable as distinct from one set to
  // "".
  return {[variables](const char* name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            if (found == variables.end()) return std::nullopt;
            return found->second;
          },
          [account_home] { return account_home; }};
}

TEST(WebStorageFolders, FollowTheXdgVariablesAndTheHomeRules) {
  struct Case {
    std::map<std::string, std::string> variables;
    const char* data;
    const char* cache;
  };
  const Case cases[] = {
      {{{"HOME", "/home/u"}}, "/home/u/.local/share/app.id", "/home/u/.cache/app.id"},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"}},
       "/d/app.id", "/c/app.id"},
      // Relative or empty variables are ignored, as the XDG rules say.
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel/data"}, {"XDG_CACHE_HOME", ""}},
       "/home/u/.local/share/app.id", "/home/u/.cache/app.id"},
      // An empty HOME falls back to the account's home.
      {{{"HOME", ""}}, "/home/account/.local/share/app.id", "/home/account/.cache/app.id"},
      {{}, "/home/account/.local/share/app.id", "/home/account/.cache/app.id"},
  };
  for (const Case& c : cases) {
    Result<WebStorageFolders> folders = web_storage_folders(environment(c.variables), "app.id");
    // A failure here stops the whole loop at the first bad case and prints the error text.
    ASSERT_TRUE(folders.ok()) << folders.error();
    EXPECT_EQ(folders->data, c.data);
    EXPECT_EQ(folders->cache, c.cache);
  }
}

TEST(WebStorageFolders, FailWithoutAnyHome) {
  // With no variables and no account home, neither folder can be formed, so the result is an
  // error.
  EXPECT_FALSE(web_storage_folders(environment({}, std::nullopt), "app.id").ok());
  // With both variables set no home is needed.
  Result<WebStorageFolders> folders = web_storage_folders(
      environment({{"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"}}, std::nullopt), "app.id");
  ASSERT_TRUE(folders.ok());
  // Only data is compared here. The cache path follows the same rule with XDG_CACHE_HOME.
  EXPECT_EQ(folders->data, "/d/app.id");
}

}  // namespace
}  // namespace corvane::platform
