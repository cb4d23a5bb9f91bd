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
bool gl_disabled_by_shell = false;

bool unset(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr || *value == '\0';
}

// The engine reports GL being off as a warning at every start; here the shell
// turned it off on purpose, so that one notice is dropped. Everything else
// goes on to GLib's own writer.
GLogWriterOutput drop_gl_off_notice(GLogLevelFlags level, const GLogField* fields,
                                    gsize field_count, gpointer data) {
  constexpr std::string_view kNotice =
      "Disabled hardware acceleration because GTK failed to initialize GL: GL support disabled "
      "via GDK_DEBUG";
  if ((level & G_LOG_LEVEL_WARNING) != 0) {
    for (gsize i = 0; i < field_count; ++i) {
      if (std::strcmp(fields[i].key, "MESSAGE") != 0 || fields[i].length != -1) continue;
      if (std::string_view(static_cast<const char*>(fields[i].value)).starts_with(kNotice)) {
        return G_LOG_WRITER_HANDLED;
      }
    }
  }
  return g_log_writer_default(level, fields, field_count, data);
}

}  // namespace

bool only_software_gl() {
  static const bool software = software_forced() || !has_render_node();
  return software;
}

void prefer_cpu_renderer_without_gpu() {
  if (!unset("GSK_RENDERER") || !only_software_gl()) return;
  setenv("GSK_RENDERER", "cairo", 1);
  renderer_chosen_by_shell = true;
  if (unset("GDK_DEBUG")) {
    setenv("GDK_DEBUG", "gl-disable", 1);
    gl_disabled_by_shell = true;
    g_log_set_writer_func(&drop_gl_off_notice, nullptr, nullptr);
  }
}

void give_back_renderer_choice(GAppLaunchContext* context) {
  if (renderer_chosen_by_shell) g_app_launch_context_unsetenv(context, "GSK_RENDERER");
  if (gl_disabled_by_shell) g_app_launch_context_unsetenv(context, "GDK_DEBUG");
}

}  // namespace corvane::platform
