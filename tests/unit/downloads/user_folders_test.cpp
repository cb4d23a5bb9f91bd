#include "downloads/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support.h"

namespace corvane::downloads {
namespace {

using testing::fake_environment;

struct FolderCase {
  const char* description;
  std::map<std::string, std::string> variables;
  std::optional<std::string> account_home;
  std::optional<std::string> home;
  std::optional<std::string> config;
  std::optional<std::string> downloads;
};

TEST(UserFolders, HomeConfigurationAndDownloadsRules) {
  const FolderCase cases[] = {
      {"HOME wins over the account",
       {{"HOME", "/home/env"}},
       "/home/acct",
       "/home/env",
       "/home/env/.config",
       "/home/env/Downloads"},
      {"empty HOME falls back to the account",
       {{"HOME", ""}},
       "/home/acct",
       "/home/acct",
       "/home/acct/.config",
       "/home/acct/Downloads"},
      {"unset HOME falls back to the account",
       {},
       "/home/acct",
       "/home/acct",
       "/home/acct/.config",
       "/home/acct/Downloads"},
      {"no home at all", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"empty account home is no home",
       {{"HOME", ""}},
       "",
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"absolute XDG_CONFIG_HOME",
       {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/cfg"}},
       std::nullopt,
       "/h",
       "/cfg",
       "/h/Downloads"},
      {"relative XDG_CONFIG_HOME is ignored",
       {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "cfg"}},
       std::nullopt,
       "/h",
       "/h/.config",
       "/h/Downloads"},
      {"empty XDG_CONFIG_HOME is ignored",
       {{"HOME", "/h"}, {"XDG_CONFIG_HOME", ""}},
       std::nullopt,
       "/h",
       "/h/.config",
       "/h/Downloads"},
      {"XDG_CONFIG_HOME without a home",
       {{"XDG_CONFIG_HOME", "/cfg"}},
       std::nullopt,
       std::nullopt,
       "/cfg",
       std::nullopt},
      {"HOME with a trailing slash",
       {{"HOME", "/home/env/"}},
       std::nullopt,
       "/home/env/",
       "/home/env/.config",
       "/home/env/Downloads"},
  };
  const auto text = [](const std::optional<std::filesystem::path>& p) {
    return p ? std::optional<std::string>(p->native()) : std::nullopt;
  };
  for (const auto& c : cases) {
    const UserFolders folders(fake_environment(c.variables, c.account_home));
    EXPECT_EQ(text(folders.home()), c.home) << c.description;
    EXPECT_EQ(text(folders.config_dir()), c.config) << c.description;
    EXPECT_EQ(text(folders.downloads()), c.downloads) << c.description;
  }
}

TEST(UserFolders, SystemEnvironmentReadsTheProcessAndThePasswdEntry) {
  const Environment system = Environment::system();
  ASSERT_EQ(::setenv("CORVANE_TEST_VARIABLE", "value", 1), 0);
  EXPECT_EQ(system.variable("CORVANE_TEST_VARIABLE"), "value");
  ASSERT_EQ(::unsetenv("CORVANE_TEST_VARIABLE"), 0);
  EXPECT_EQ(system.variable("CORVANE_TEST_VARIABLE"), std::nullopt);
  // Every account this runs under has a passwd entry with a home folder.
  const auto home = system.account_home();
  ASSERT_TRUE(home.has_value());
  EXPECT_FALSE(home->empty());
}

}  // namespace
}  // namespace corvane::downloads
