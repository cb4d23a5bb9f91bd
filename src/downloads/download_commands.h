#pragma once

// The four download page commands as the bridge calls them. The bridge decodes
// the arguments; these bodies do the work and return the reply value or the
// message the page's call rejects with.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "downloads/download_pref.h"
#include "downloads/folder_picker.h"
#include "downloads/user_folders.h"

namespace corvane::downloads {

// What the commands need from the application: where the user's folders are,
// the folder picker, and the application identifier that names the
// configuration directory.
struct DownloadContext {
  const UserFolders& folders;
  FolderPicker& picker;
  std::string app_id;
};

// Writes `bytes` as a new file in the download folder (the remembered one, else
// the desktop's Downloads folder, never created) under the cleaned name or the first free
// numbered one, and returns its full path. Nothing is left behind on failure.
Result<std::string> save_download(const DownloadContext& context, std::string_view filename,
                                  std::span<const std::uint8_t> bytes);

// The remembered download folder, or nothing.
std::optional<std::string> get_download_dir(const DownloadContext& context);

// The picker's answer (`chosen`, nothing when cancelled), remembered when it is
// an existing directory. Does the file work of `pick_download_dir` once the
// picker has closed.
Result<std::optional<std::string>> remember_picked_dir(const DownloadContext& context,
                                                       std::optional<std::string> chosen);

// Forgets the remembered folder. Never fails.
void reset_download_dir(const DownloadContext& context);

}  // namespace corvane::downloads
