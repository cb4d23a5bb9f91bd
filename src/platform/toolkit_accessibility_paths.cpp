/*
 * Makes the application stop being GLib's default when it has no D-Bus object path; any other
 * default application is left unchanged.
 */
#include "platform/toolkit_accessibility_paths.h"

namespace corvane::platform {

void keep_accessible_objects_named_without_session_bus(GApplication* application) {
  if (g_application_get_dbus_object_path(application) != nullptr) return;
  if (g_application_get_default() == application) g_application_set_default(nullptr);
}

}  // namespace corvane::platform
