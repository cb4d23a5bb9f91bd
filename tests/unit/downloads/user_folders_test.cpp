/*
 * Tests how UserFolders derives the home, configuration and Downloads folders from an Environment:
 * the HOME variable, the account home, XDG_CONFIG_HOME, and a user-dirs.dirs file in the
 * configuration folder. Table cases go through fake_environment, so only the listed variables and
 * account home exist. An expected value of nullopt means the folder cannot be derived. A last test
 * checks Environment::system against the real process environment and passwd entry.
 */
#include "downloads/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support.h"

namespace corvane::downloads {
namespace {

using testing::fake_environment;

// Each optional expected folder is nullopt when none should be found. A nullopt account_home means
// the account has none.
struct FolderCase {
  const char* description;
  std::map<std::string, std::string> variables;
  std::optional<std::string> account_home;
  std::optional<std::string> home;
  std::optional<std::string> config;
  std::optional<std::string> downloads;
};

// An empty HOME counts as unset, and the account home is used instead. An empty account home means
// no home. XDG_CONFIG_HOME is used only when it is absolute, and it works even without a home.
// Downloads needs a home. HOME "/home/env/" is kept as written, while the derived folders get no
// doubled slash.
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
  // Turns an optional path into optional text so that it compares against the table and prints
  // readably.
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

// The desktop's Downloads folder from a real user-dirs.dirs file in the
// configuration folder, with the home/Downloads fallback when it names none.
TEST(UserFolders, DownloadsIsTheFolderTheDesktopNames) {
  struct Case {
    const char* description;
    std::optional<std::string> user_dirs;  // the file's text; nothing: no file
    std::string expected;                  // "~" stands for home
  };
  // The key must match exactly, and the value must be in double quotes and be either absolute or
  // $HOME followed by a slash or by the closing quote. Backslash escapes are undone, a trailing
  // slash is dropped, and the last matching line wins. Anything else falls back to home/Downloads.
  const Case cases[] = {
      {"French desktop",
       "# written by xdg-user-dirs-update\n"
       "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
       "XDG_DOWNLOAD_DIR=\"$HOME/T\u00e9l\u00e9chargements\"\n",
       "~/T\u00e9l\u00e9chargements"},
      {"no file", std::nullopt, "~/Downloads"},
      {"a file naming no Downloads folder", "XDG_MUSIC_DIR=\"$HOME/Musique\"\n", "~/Downloads"},
      {"an absolute folder, blanks around '=', trailing slash",
       "  XDG_DOWNLOAD_DIR = \"/srv/downloads/\"\n", "/srv/downloads"},
      {"the last line wins", "XDG_DOWNLOAD_DIR=\"/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n", "~/b"},
      {"home itself", "XDG_DOWNLOAD_DIR=\"$HOME\"\n", "~"},
      {"backslash escapes", "XDG_DOWNLOAD_DIR=\"$HOME/a \\\"b\\\" \\$c\"\n", "~/a \"b\" $c"},
      {"ignored: relative", "XDG_DOWNLOAD_DIR=\"dl\"\n", "~/Downloads"},
      {"ignored: no quotes", "XDG_DOWNLOAD_DIR=/srv/dl\n", "~/Downloads"},
      {"ignored: unclosed quote", "XDG_DOWNLOAD_DIR=\"/srv/dl\n", "~/Downloads"},
      {"ignored: $HOME glued to a name", "XDG_DOWNLOAD_DIR=\"$HOMEdl\"\n", "~/Downloads"},
      {"ignored: another key with the same start", "XDG_DOWNLOAD_DIRS=\"/x\"\n", "~/Downloads"},
  };
  for (const Case& c : cases) {
    // A fresh scratch folder for each case, so no file carries over. The home folder itself is
    // never created, and the checks need only the configuration folder.
    testing::ScratchFolder scratch;
    const std::filesystem::path home = scratch / "home";
    const std::filesystem::path config = scratch / "config";
    std::filesystem::create_directories(config);
    if (c.user_dirs) testing::write_text(config / "user-dirs.dirs", *c.user_dirs);
    const UserFolders folders(
        fake_environment({{"HOME", home.native()}, {"XDG_CONFIG_HOME", config.native()}}));
    std::string expected = c.expected;
    // Replaces the leading "~" with this case's home path.
    if (expected.starts_with('~')) expected = home.native() + expected.substr(1);
    // Paths compare element by element, so a kept trailing slash would not equal "/srv/downloads".
    EXPECT_EQ(folders.downloads(), std::filesystem::path(expected)) << c.description;
  }
}

TEST(UserFolders, SystemEnvironmentReadsTheProcessAndThePasswdEntry) {
  const Environment system = Environment::system();
  // The variable is set after system() was built, so lookups must read the process environment at
  // call time.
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
