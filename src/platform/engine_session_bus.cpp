/*
 * When an address is set, tries a blocking connection to the session bus; if that fails, the error
 * is freed and the variable unset.
 */
#include "platform/engine_session_bus.h"

#include <gio/gio.h>

#include <cstdlib>

namespace corvane::platform {

void drop_unreachable_session_bus_address() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus != nullptr) {
    g_object_unref(bus);
    return;
  }
  g_error_free(error);
  g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace corvane::platform
