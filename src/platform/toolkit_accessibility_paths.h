#pragma once

#include <gio/gio.h>

// Toolkit workaround: GTK 4.8 names every accessible object it puts on the
// accessibility bus after the default application's D-Bus object path
// (gtk_at_spi_root: g_application_get_dbus_object_path() + "/a11y") whenever
// that application is registered. An application that could not reach a
// session bus is registered all the same, but with no object path, so every
// accessible gets no path: GLib reports criticals for each object it cannot
// export, and destroying a window looks up the missing path in GTK's
// accessible cache and crashes. With no default application GTK names the
// objects after the program name instead, and accessibility works on any
// accessibility bus it finds (AT_SPI_BUS on the X root window, or the one a
// session bus started later announces). So an application without an object
// path stops being the default application.
// It can go once the toolkit only uses the application's path when there is
// one (check: DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent, an
// accessibility bus announced, and closing the window ends the shell with
// status 0 and no GLib criticals).

namespace corvane::platform {

// Call from the application's "startup" handler, before any widget exists.
void keep_accessible_objects_named_without_session_bus(GApplication* application);

}  // namespace corvane::platform
