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
// home/Downloads, never created) under the cleaned name or the first free
// numbered one, and returns its full path. Nothing is left behind on failure.
Result<std::string> save_download(const DownloadContext& context, std::string_view filename,
                                  std::span<const std::uint8_t> bytes);

// The remembered download folder, or nothing.
std::optional<std::string> get_download_dir(const DownloadContext& context);

// Shows the folder picker and remembers the choice when it is an existing
// directory. Blocks the calling thread until the user closes the picker: call
// it from a worker, never the main thread.
Result<std::optional<std::string>> pick_download_dir(const DownloadContext& context);

// Forgets the remembered folder. Never fails.
void reset_download_dir(const DownloadContext& context);

}  // namespace corvane::downloads
