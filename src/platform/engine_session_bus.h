#pragma once

// Engine workaround: with DBUS_SESSION_BUS_ADDRESS naming a bus that is not
// there (a socket path that does not exist), WebKitGTK's web-process sandbox
// still starts its D-Bus proxy on that address; bubblewrap fails to bind the
// path and the engine ends the whole program ("Failed to fully launch
// dbus-proxy"). With no address at all it starts the web process without
// the proxy. So when the session bus cannot be reached, the address is taken
// out of the environment before the engine starts its first web process.
// It can go once the engine starts without the proxy when the bus is
// unreachable (check: DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent and
// the shell still shows the service page).

namespace corvane::platform {

// Call on the main thread before the first web view loads. Costs nothing
// when the bus is there: the toolkit's application is already connected to it.
void drop_unreachable_session_bus_address();

}  // namespace corvane::platform
