#pragma once

// Where the web view keeps its data (cookies, web storage) and its cache, so
// that a sign-in survives a restart: $XDG_DATA_HOME/<app id> and
// $XDG_CACHE_HOME/<app id>, each variable used only when it is an absolute
// path, else home/.local/share and home/.cache. Plain C++.

#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "downloads/user_folders.h"

namespace corvane::platform {

struct WebStorageFolders {
  std::filesystem::path data;
  std::filesystem::path cache;
};

// Fails only when neither the variables nor a home folder give a place.
Result<WebStorageFolders> web_storage_folders(const downloads::Environment& environment,
                                              std::string_view app_id);

}  // namespace corvane::platform
