#pragma once

// Per-user folders: home, configuration and Downloads. Plain POSIX lookups and
// the desktop's user-dirs file, with the environment injectable so tests need
// no real account.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::downloads {

struct Environment {
  // Value of an environment variable, or nothing when unset.
  std::function<std::optional<std::string>(const char* name)> variable;
  // Home folder from the current user's account record, or nothing.
  std::function<std::optional<std::string>()> account_home;

  // The real process environment and passwd entry.
  static Environment system();
};

class UserFolders {
 public:
  explicit UserFolders(Environment environment = Environment::system());

  // HOME if set and not empty, else the account record's home; nothing when
  // neither gives a non-empty text.
  std::optional<std::filesystem::path> home() const;
  // $XDG_CONFIG_HOME if absolute, else home/.config.
  std::optional<std::filesystem::path> config_dir() const;
  // The desktop's Downloads folder as xdg-user-dirs names it in the
  // configuration folder's user-dirs.dirs (user_dirs_file.h), else
  // home/Downloads; read afresh on each call, neither tested nor created.
  std::optional<std::filesystem::path> downloads() const;

 private:
  Environment environment_;
};

}  // namespace corvane::downloads
