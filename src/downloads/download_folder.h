#pragma once

// Where downloads land, and how a saved file's place reads for the user.

#include <string>
#include <string_view>

#include "common/result.h"
#include "downloads/user_folders.h"

namespace corvane::downloads {

// The remembered download folder of the application `app_id`, else the
// desktop's Downloads folder (neither tested nor created). Fails with
// "Ne mogu da nađem Downloads folder: unknown path" when there is no home folder.
Result<std::string> download_folder(const UserFolders& folders, std::string_view app_id);

// The folder text, one separator unless it ends with one, and the name; as
// UTF-8 for the page and the desktop, whatever bytes the folder's path holds.
std::string display_path(std::string_view folder, std::string_view name);

}  // namespace corvane::downloads
