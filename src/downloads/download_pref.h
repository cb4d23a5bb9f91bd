#pragma once

// The remembered download folder: one small text file in the application's
// configuration directory holding the folder's path, nothing else.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "downloads/file_write_hooks.h"
#include "downloads/user_folders.h"

namespace corvane::downloads {

inline constexpr std::string_view kDownloadPrefFileName = "download_dir.txt";

// config dir / app_id / "download_dir.txt", or nothing when there is no
// configuration directory. Only computes the path.
std::optional<std::filesystem::path> dl_pref_file(const UserFolders& folders,
                                                  std::string_view app_id);

// The remembered folder: the file's content, which must be valid UTF-8,
// trimmed of Unicode white space, when that names an existing directory
// (following symbolic links). Nothing in every other case; never fails and
// never changes anything on disk.
std::optional<std::string> read_download_pref(const UserFolders& folders, std::string_view app_id);

// Replaces the content of `file` with exactly `folder` (no line end),
// creating missing parent folders. The text goes to a temporary file beside
// it first and is renamed into place, so an interrupted write or a full disk
// leaves the previous content. Fails with the system's error text.
Result<void> write_download_pref(const std::filesystem::path& file, std::string_view folder,
                                 const FileWriteHooks& hooks = {});

}  // namespace corvane::downloads
