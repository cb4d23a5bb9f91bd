/*
 * Works out the web view's data and cache folders, each from its XDG variable or else from under
 * the home folder, with the app id appended.
 */
#include "platform/web_storage_folders.h"

#include <optional>
#include <string>

namespace corvane::platform {
namespace {

std::optional<std::filesystem::path> base_folder(const downloads::Environment& environment,
                                                 const char* variable,
                                                 const std::filesystem::path& under_home) {
  // An empty or relative value is ignored. Example: XDG_DATA_HOME=share falls back to
  // home/.local/share.
  if (auto configured = environment.variable(variable);
      configured && !configured->empty() && configured->front() == '/') {
    return std::filesystem::path(*configured);
  }
  if (auto home = downloads::UserFolders(environment).home()) return *home / under_home;
  return std::nullopt;
}

}  // namespace

Result<WebStorageFolders> web_storage_folders(const downloads::Environment& environment,
                                              std::string_view app_id) {
  const auto data = base_folder(environment, "XDG_DATA_HOME", ".local/share");
  const auto cache = base_folder(environment, "XDG_CACHE_HOME", ".cache");
  // Both folders are required; either one missing fails the whole call.
  if (!data || !cache) return fail("no home folder for the web view's data");
  // Example: home /home/u and app id "app" with no variables set gives /home/u/.local/share/app
  // and /home/u/.cache/app.
  return WebStorageFolders{*data / app_id, *cache / app_id};
}

}  // namespace corvane::platform
