/*
 * Maps each supported name to one GLib lookup. An unset or empty path, and any unknown name, give
 * no value.
 */
#include "platform/glib_user_directories.h"

#include <glib.h>

#include <filesystem>

namespace corvane::platform {
namespace {

std::optional<std::string> text(const char* value) {
  // Null and empty both count as absent, so callers never receive an empty path.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> special(GUserDirectory directory) {
  return text(g_get_user_special_dir(directory));
}

}  // namespace

std::optional<std::string> GlibUserDirectories::lookup(std::string_view name) const {
  if (name == "Home") return text(g_get_home_dir());
  if (name == "Cache") return text(g_get_user_cache_dir());
  if (name == "Config") return text(g_get_user_config_dir());
  // Data and LocalData resolve to the same folder.
  if (name == "Data" || name == "LocalData") return text(g_get_user_data_dir());
  if (name == "Runtime") return text(g_get_user_runtime_dir());
  if (name == "Temp") return text(g_get_tmp_dir());
  if (name == "Audio") return special(G_USER_DIRECTORY_MUSIC);
  if (name == "Desktop") return special(G_USER_DIRECTORY_DESKTOP);
  if (name == "Document") return special(G_USER_DIRECTORY_DOCUMENTS);
  if (name == "Download") return special(G_USER_DIRECTORY_DOWNLOAD);
  if (name == "Picture") return special(G_USER_DIRECTORY_PICTURES);
  if (name == "Public") return special(G_USER_DIRECTORY_PUBLIC_SHARE);
  if (name == "Template") return special(G_USER_DIRECTORY_TEMPLATES);
  if (name == "Video") return special(G_USER_DIRECTORY_VIDEOS);
  if (name == "Font") {
    // Font is derived rather than looked up: a data folder of /home/u/.local/share gives
    // /home/u/.local/share/fonts, and no data folder gives no value.
    if (auto data = text(g_get_user_data_dir())) return *data + "/fonts";
    return std::nullopt;
  }
  if (name == "Executable" || name == "Resource") {
    std::error_code error;
    // Executable and Resource both give the folder holding the running program, read from the
    // /proc link. If reading the link fails, the error code is set and nothing is returned.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program.parent_path().string();
  }
  return std::nullopt;
}

}  // namespace corvane::platform
