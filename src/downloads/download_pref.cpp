/*
 * Locates, reads and rewrites the small file that remembers the download folder. Reading is
 * lenient: missing, unreadable, non-regular, non-UTF-8, blank or non-directory content all give
 * nothing. Writing creates a hidden temporary beside the target, syncs it and renames it over the
 * target, with every step done relative to one open descriptor of the parent folder.
 */
#include "downloads/download_pref.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <system_error>

#include "downloads/posix_file.h"
#include "downloads/unicode_text.h"

namespace corvane::downloads {

std::optional<std::filesystem::path> dl_pref_file(const UserFolders& folders,
                                                  std::string_view app_id) {
  auto config = folders.config_dir();
  if (!config) return std::nullopt;
  // For example, config "/home/u/.config" and app_id "app" give
  // "/home/u/.config/app/download_dir.txt".
  return *config / std::filesystem::path(app_id) / kDownloadPrefFileName;
}

std::optional<std::string> read_download_pref(const UserFolders& folders, std::string_view app_id) {
  auto file = dl_pref_file(folders, app_id);
  if (!file) return std::nullopt;
  auto content = read_regular_file(file->native());
  if (!content || !is_valid_utf8(*content)) return std::nullopt;
  // Trimming lets a hand-edited file with a trailing newline still work.
  const std::string_view folder = trim_unicode_white_space(*content);
  if (folder.empty() || !is_directory(folder)) return std::nullopt;
  return std::string(folder);
}

Result<void> write_download_pref(const std::filesystem::path& file, std::string_view folder,
                                 const FileWriteHooks& hooks) {
  const std::filesystem::path parent = file.parent_path();
  std::error_code ignored;
  // Folders get 0777 less the umask. A failure shows when the file is created.
  std::filesystem::create_directories(parent, ignored);

  // The parent is opened once, so the temporary, the rename and the cleanup all act on the same
  // directory.
  UniqueFd dir(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return fail(system_error_text(errno));

  std::string temporary;
  UniqueFd out = create_hidden_temporary(dir.get(), file.filename().native(), temporary);
  if (!out.valid()) return fail(system_error_text(errno));

  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(folder.data()),
                                            folder.size());
  int error = write_all(out.get(), bytes, hooks);
  // On disk before the rename, so a crash cannot leave an empty preference.
  if (error == 0 && ::fsync(out.get()) != 0) error = errno;
  // A close error counts only when nothing failed earlier, so the first error is the one reported.
  if (const int close_error = out.close(); error == 0) error = close_error;
  if (error == 0 &&
      ::renameat(dir.get(), temporary.c_str(), dir.get(), file.filename().c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlinkat(dir.get(), temporary.c_str(), 0);
    return fail(system_error_text(error));
  }
  return {};
}

}  // namespace corvane::downloads
