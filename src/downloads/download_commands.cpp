/*
 * Carries out the download page commands using the preference file and the new-file writer. Saving
 * takes the remembered folder, else the desktop's Downloads folder, cleans the name, writes the
 * bytes under a free name and replies with a UTF-8 path. A picked folder is stored only if it is
 * an existing directory, and resetting deletes the preference file.
 */
#include "downloads/download_commands.h"

#include <unistd.h>

#include <utility>

#include "downloads/file_names.h"
#include "downloads/new_file_writer.h"
#include "downloads/posix_file.h"
#include "downloads/unicode_text.h"

namespace corvane::downloads {
namespace {

// The folder text, one separator unless it ends with one, and the name; as
// UTF-8 for the page, whatever bytes the folder's path holds.
std::string display_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder still gets the separator, while "/home/u/" plus "a.txt" gives "/home/u/a.txt"
  // with no doubled slash.
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return to_utf8_lossy(path);
}

}  // namespace

Result<std::string> save_download(const DownloadContext& context, std::string_view filename,
                                  std::span<const std::uint8_t> bytes) {
  std::string folder;
  // A stale or unreadable preference reads as nothing and falls through to Downloads.
  if (auto remembered = read_download_pref(context.folders, context.app_id)) {
    folder = std::move(*remembered);
  } else if (auto downloads = context.folders.downloads()) {
    folder = downloads->native();
  } else {
    return fail("Ne mogu da nađem Downloads folder: unknown path");
  }

  const std::string name = clean_file_name(filename);
  Result<std::string> written = write_new_file(folder, name, bytes);
  if (!written) return fail("Pisanje nije uspelo: " + written.error());
  // The reply names the file actually written, which may be numbered, such as "report (1).pdf".
  return display_path(folder, *written);
}

std::optional<std::string> get_download_dir(const DownloadContext& context) {
  return read_download_pref(context.folders, context.app_id);
}

Result<std::optional<std::string>> remember_picked_dir(const DownloadContext& context,
                                                       std::optional<std::string> chosen) {
  // A cancelled picker is a successful empty reply and leaves any earlier preference in place.
  if (!chosen) return std::optional<std::string>();
  // A choice that is no existing directory is answered but not remembered.
  if (!is_directory(*chosen)) return chosen;

  auto file = dl_pref_file(context.folders, context.app_id);
  if (!file) return fail("Nema config foldera");
  if (Result<void> saved = write_download_pref(*file, *chosen); !saved) {
    return fail("Čuvanje izbora nije uspelo: " + saved.error());
  }
  return chosen;
}

void reset_download_dir(const DownloadContext& context) {
  // A missing file or failed unlink is ignored.
  if (auto file = dl_pref_file(context.folders, context.app_id)) ::unlink(file->c_str());
}

}  // namespace corvane::downloads
