/*
 * Resolves where downloads go (the remembered folder, else Downloads) and joins a folder and a
 * file name into UTF-8 text for the user.
 */
#include "downloads/download_folder.h"

#include <optional>
#include <utility>

#include "downloads/download_pref.h"
#include "downloads/unicode_text.h"

namespace corvane::downloads {

Result<std::string> download_folder(const UserFolders& folders, std::string_view app_id) {
  if (std::optional<std::string> remembered = read_download_pref(folders, app_id)) {
    return std::move(*remembered);
  }
  if (auto downloads = folders.downloads()) return downloads->native();
  return fail("Ne mogu da nađem Downloads folder: unknown path");
}

std::string display_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // A folder ending in '/' gets no second one.
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return to_utf8_lossy(path);
}

}  // namespace corvane::downloads
