#include "downloads/download_commands.h"

#include <unistd.h>

#include "downloads/download_folder.h"
#include "downloads/file_names.h"
#include "downloads/new_file_writer.h"
#include "downloads/posix_file.h"

namespace corvane::downloads {

Result<std::string> save_download(const DownloadContext& context, std::string_view filename,
                                  std::span<const std::uint8_t> bytes) {
  Result<std::string> folder = download_folder(context.folders, context.app_id);
  if (!folder) return fail(folder.error());

  const std::string name = clean_file_name(filename);
  Result<std::string> written = write_new_file(*folder, name, bytes);
  if (!written) return fail("Pisanje nije uspelo: " + written.error());
  return display_path(*folder, *written);
}

std::optional<std::string> get_download_dir(const DownloadContext& context) {
  return read_download_pref(context.folders, context.app_id);
}

Result<std::optional<std::string>> remember_picked_dir(const DownloadContext& context,
                                                       std::optional<std::string> chosen) {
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
  if (auto file = dl_pref_file(context.folders, context.app_id)) ::unlink(file->c_str());
}

}  // namespace corvane::downloads
