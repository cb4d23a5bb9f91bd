#pragma once

// What GTK 4 leaves to the application on X11: centring a new window (GTK 4
// has no call for it; on Wayland the compositor places windows) and the
// window's icon as raw pixels (_NET_WM_ICON). Both do nothing on other
// backends. Main thread only.

#include <gtk/gtk.h>

#include "settings/icon.h"

namespace corvane::platform {

// Moves the window once, on its surface's first layout, so that it is centred
// on the primary monitor.
void centre_on_first_layout(GtkWindow* window);

// Sets the window's icon from raw RGBA pixels once it is realised.
void set_icon_pixels_on_realize(GtkWindow* window, const settings::Icon& icon);

}  // namespace corvane::platform
