/*
 * Hooks two X11 tasks to a window's "realize" signal, after which its surface exists. Centring
 * waits one step further for the surface's first "layout", which gives the window's logical size,
 * and then moves the X window once over the primary monitor. The icon handler writes _NET_WM_ICON
 * from the settings' RGBA pixels on every realize. That handler keeps a pointer to the Icon rather
 * than a copy, so the Icon must outlive the window's realisation. Surfaces from other backends are
 * skipped.
 */
#include "platform/x11_window.h"
#include "platform/gobject_ptr.h"

#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>

#include <vector>

namespace corvane::platform {
namespace {

GdkMonitor* primary_monitor(GdkDisplay* display) {
  // The X primary monitor can be unset; then the first monitor in the display's list is used, or
  // nullptr when there is none.
  if (GdkMonitor* monitor = gdk_x11_display_get_primary_monitor(display); monitor != nullptr) {
    return monitor;
  }
  GListModel* monitors = gdk_display_get_monitors(display);
  if (g_list_model_get_n_items(monitors) == 0) return nullptr;
  // The display keeps the monitor alive after our reference goes.
  return GObjectPtr<GdkMonitor>::adopt(
             static_cast<GdkMonitor*>(g_list_model_get_item(monitors, 0)))
      .get();
}

void on_first_layout(GdkSurface* surface, int width, int height, gpointer) {
  // Disconnected at once, so only the first layout moves the window and later resizes keep the
  // user's placement.
  g_signal_handlers_disconnect_by_func(surface, reinterpret_cast<gpointer>(&on_first_layout),
                                       nullptr);
  GdkDisplay* display = gdk_surface_get_display(surface);
  GdkMonitor* monitor = primary_monitor(display);
  if (monitor == nullptr) return;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  // X11 coordinates are device pixels; the layout and the monitor are logical.
  const int scale = gdk_surface_get_scale_factor(surface);
  // Example: a monitor at x 0 and 1920 wide with a 1200-wide window gives x 360; at scale 2 the X
  // window moves to 720.
  const int x = area.x + (area.width - width) / 2;
  const int y = area.y + (area.height - height) / 2;
  XMoveWindow(gdk_x11_display_get_xdisplay(display), gdk_x11_surface_get_xid(surface),
              x * scale, y * scale);
}

void on_realize_centre(GtkWidget* widget, gpointer) {
  // Disconnected so a later realize does not add another layout handler.
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&on_realize_centre),
                                       nullptr);
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) return;
  g_signal_connect(surface, "layout", G_CALLBACK(&on_first_layout), nullptr);
}

void on_realize_icon(GtkWidget* widget, gpointer data) {
  const auto* icon = static_cast<const settings::Icon*>(data);
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) return;
  // _NET_WM_ICON: width, height, then one ARGB value a pixel, each a CARDINAL
  // (a long on the client side, whatever its size).
  std::vector<unsigned long> cardinals;
  // Two header values, then one value per four bytes.
  cardinals.reserve(2 + icon->rgba.size() / 4);
  cardinals.push_back(static_cast<unsigned long>(icon->width));
  cardinals.push_back(static_cast<unsigned long>(icon->height));
  // A trailing partial pixel of fewer than four bytes is skipped.
  for (std::size_t at = 0; at + 3 < icon->rgba.size(); at += 4) {
    const unsigned long r = icon->rgba[at], g = icon->rgba[at + 1], b = icon->rgba[at + 2],
                        a = icon->rgba[at + 3];
    // Example: r 0x11, g 0x22, b 0x33, a 0xFF packs to 0xFF112233.
    cardinals.push_back((a << 24) | (r << 16) | (g << 8) | b);
  }
  GdkDisplay* display = gdk_surface_get_display(surface);
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  // With format 32, Xlib takes the data as an array of long, which is why the vector holds
  // unsigned long.
  XChangeProperty(xdisplay, gdk_x11_surface_get_xid(surface),
                  gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_ICON"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(cardinals.data()),
                  static_cast<int>(cardinals.size()));
}

}  // namespace

void centre_on_first_layout(GtkWindow* window) {
  g_signal_connect(window, "realize", G_CALLBACK(&on_realize_centre), nullptr);
}

void set_icon_pixels_on_realize(GtkWindow* window, const settings::Icon& icon) {
  // The cast exists only to pass the pointer as gpointer; the handler reads through a const
  // pointer.
  g_signal_connect(window, "realize", G_CALLBACK(&on_realize_icon),
                   const_cast<settings::Icon*>(&icon));
}

}  // namespace corvane::platform
