#include "platform/software_rendering.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace corvane::platform {
namespace {

// Mesa renders on a GPU only through a DRM render node.
bool has_render_node() {
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/dev/dri", error), end; !error && entry != end;
       entry.increment(error)) {
    if (std::string_view(entry->path().filename().native()).starts_with("renderD")) return true;
  }
  return false;
}

bool software_forced() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0 &&
         std::strcmp(value, "false") != 0;
}

bool renderer_chosen_by_shell = false;

}  // namespace

bool only_software_gl() {
  static const bool software = software_forced() || !has_render_node();
  return software;
}

void prefer_cpu_renderer_without_gpu() {
  const char* chosen = std::getenv("GSK_RENDERER");
  if ((chosen == nullptr || *chosen == '\0') && only_software_gl()) {
    setenv("GSK_RENDERER", "cairo", 1);
    renderer_chosen_by_shell = true;
  }
}

void give_back_renderer_choice(GAppLaunchContext* context) {
  if (renderer_chosen_by_shell) g_app_launch_context_unsetenv(context, "GSK_RENDERER");
}

}  // namespace corvane::platform
