#pragma once

// The desktop's named folders as xdg-user-dirs records them in
// $XDG_CONFIG_HOME/user-dirs.dirs: lines of the form
//   XDG_DOWNLOAD_DIR="$HOME/Téléchargements"
// where the value, in double quotes with backslash escapes, is either
// "$HOME" or "$HOME/..." (under home) or an absolute path. Other lines and
// other value forms are ignored; a later line for the same key wins.

#include <filesystem>
#include <optional>
#include <string_view>

namespace corvane::downloads {

// The folder that `contents` (a user-dirs.dirs text) names for `key`
// ("XDG_DOWNLOAD_DIR"), with "$HOME" standing for `home`; nothing when the
// text names none (or names one under home while `home` is empty).
std::optional<std::filesystem::path> user_dir_entry(std::string_view contents,
                                                    std::string_view key,
                                                    const std::filesystem::path& home);

}  // namespace corvane::downloads
