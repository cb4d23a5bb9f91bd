/*
 * Answers the desktop queries for the one main window and its web view, plus monitors and the
 * pointer. Each window method goes through find, which accepts only the main window's label and
 * only while that window is alive, so any other label gives no value or a failure. GTK gives sizes
 * in logical pixels; physical multiplies them by the surface scale and rounds them. Screen
 * positions, frame extents, the primary monitor, the work area and the pointer are asked of X11
 * directly. On other backends those fall back to zeros, the full monitor area, the first monitor
 * or no value.
 */
#include "platform/gtk_desktop.h"

#include <gdk/x11/gdkx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <cmath>

#include "common/names.h"

namespace corvane::platform {
namespace {

using core_groups::Monitor;
using core_groups::PhysicalPosition;
using core_groups::PhysicalSize;
using core_groups::Rect;

std::int64_t physical(double logical, double scale) {
  // Rounds to nearest: at scale 2, 10.3 logical pixels give 21 (from 20.6), not 20.
  return static_cast<std::int64_t>(std::lround(logical * scale));
}

double scale_of(GtkWidget* widget) {
  GtkNative* native = gtk_widget_get_native(widget);
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  // Falls back to scale 1 when the widget has no native or no surface yet, so sizes pass through
  // unscaled.
  return surface != nullptr ? gdk_surface_get_scale_factor(surface) : 1;
}

GdkSurface* surface_of(GtkWindow* window) {
  return gtk_native_get_surface(GTK_NATIVE(window));
}

bool on_x11(GdkSurface* surface) {
  return surface != nullptr && GDK_IS_X11_SURFACE(surface);
}

// The surface's top-left corner on the screen (physical pixels, X11 only).
std::optional<PhysicalPosition> surface_origin(GdkSurface* surface) {
  if (!on_x11(surface)) return std::nullopt;
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  const Window xid = gdk_x11_surface_get_xid(surface);
  int x = 0;
  int y = 0;
  Window child = 0;
  // Translating the surface's own origin into root-window coordinates gives its position on the
  // screen.
  XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return PhysicalPosition{x, y};
}

// The window manager's frame around the surface: left, right, top, bottom.
std::array<long, 4> frame_extents(GdkSurface* surface) {
  std::array<long, 4> extents{};
  if (!on_x11(surface)) return extents;
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Passing True asks only for an atom that already exists, so when no client has created it the
  // atom is None and the extents stay zero.
  const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  if (property != None &&
      XGetWindowProperty(display, gdk_x11_surface_get_xid(surface), property, 0, 4, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32 && count == 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    for (std::size_t i = 0; i < 4; ++i) extents[i] = values[i];
  }
  // Freed whenever Xlib returned data, including data rejected by the checks above.
  if (data != nullptr) XFree(data);
  return extents;
}

// Where `widget` sits in its window's surface, in logical pixels.
std::pair<double, double> offset_in_surface(GtkWidget* widget) {
  GtkNative* native = gtk_widget_get_native(widget);
  double dx = 0;
  double dy = 0;
  // Starts from the native's surface transform and adds the widget's own position inside the
  // native. If that point cannot be computed, only the transform counts.
  gtk_native_get_surface_transform(native, &dx, &dy);
  graphene_point_t at = GRAPHENE_POINT_INIT(0, 0);
  graphene_point_t in_native;
  if (gtk_widget_compute_point(widget, GTK_WIDGET(native), &at, &in_native)) {
    dx += in_native.x;
    dy += in_native.y;
  }
  return {dx, dy};
}

Monitor describe_monitor(GdkMonitor* monitor) {
  Monitor out;
  const double scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  GdkRectangle work = area;
  // Only X11 reports a work area here; elsewhere the work area equals the whole monitor geometry.
  if (GDK_IS_X11_MONITOR(monitor)) gdk_x11_monitor_get_workarea(monitor, &work);
  const auto rect = [scale](const GdkRectangle& r) {
    // Position and size are scaled alike: a monitor at 1920,0 of 1280x720 logical pixels at scale
    // 2 becomes 3840,0 with size 2560x1440.
    return Rect{{physical(r.x, scale), physical(r.y, scale)},
                {physical(r.width, scale), physical(r.height, scale)}};
  };
  out.area = rect(area);
  out.work_area = rect(work);
  out.scale_factor = scale;
  const char* name = gdk_monitor_get_connector(monitor);
  // The connector name is preferred, and the model stands in when there is none. With neither, the
  // name keeps its default.
  if (name == nullptr) name = gdk_monitor_get_model(monitor);
  if (name != nullptr) out.name = name;
  return out;
}

}  // namespace

GtkWindow* GtkDesktop::find(std::string_view label) const {
  // Only the main window has a label, and once it is gone every lookup fails.
  return label == kMainWindowLabel && main_.alive() ? main_.window() : nullptr;
}

std::vector<std::string> GtkDesktop::window_labels() const {
  if (!main_.alive()) return {};
  return {std::string(kMainWindowLabel)};
}

std::optional<core_groups::WindowState> GtkDesktop::window(std::string_view label) const {
  GtkWindow* window = find(label);
  if (window == nullptr) return std::nullopt;
  GtkWidget* view = GTK_WIDGET(main_.web_view());
  GdkSurface* surface = surface_of(window);
  const double scale = scale_of(GTK_WIDGET(window));

  core_groups::WindowState state;
  const char* title = gtk_window_get_title(window);
  state.title = title != nullptr ? title : "";
  state.scale_factor = scale;
  // The inner size is the web view's size rather than the window's, so other widgets and
  // decorations are left out.
  state.inner_size = {physical(gtk_widget_get_width(view), scale),
                      physical(gtk_widget_get_height(view), scale)};
  // Without X11 the origin is 0,0, so positions are only relative to the surface.
  const PhysicalPosition origin = surface_origin(surface).value_or(PhysicalPosition{});
  const auto [dx, dy] = offset_in_surface(view);
  state.inner_position = {origin.x + physical(dx, scale), origin.y + physical(dy, scale)};
  const auto extents = frame_extents(surface);
  // With no surface, the inner size stands in for the surface size.
  const PhysicalSize surface_size =
      surface != nullptr ? PhysicalSize{physical(gdk_surface_get_width(surface), scale),
                                        physical(gdk_surface_get_height(surface), scale)}
                         : state.inner_size;
  // Outer geometry adds the window manager's frame. With extents 2,2,30,2 and origin 100,200, the
  // outer position is 98,170, and an 800x600 surface becomes 804x632.
  state.outer_position = {origin.x - extents[0], origin.y - extents[2]};
  state.outer_size = {surface_size.width + extents[0] + extents[1],
                      surface_size.height + extents[2] + extents[3]};

  gboolean dark = FALSE;
  // The theme comes from the global dark-theme preference, not from the window itself.
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  state.theme = dark ? "dark" : "light";
  state.focused = gtk_window_is_active(window);
  state.maximized = gtk_window_is_maximized(window);
  state.fullscreen = gtk_window_is_fullscreen(window);
  // Minimized is read from the toplevel surface state; without a toplevel surface it is false.
  state.minimized = surface != nullptr && GDK_IS_TOPLEVEL(surface) &&
                    (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED);
  state.resizable = gtk_window_get_resizable(window);
  state.decorated = gtk_window_get_decorated(window);
  state.closable = gtk_window_get_deletable(window);
  state.visible = gtk_widget_get_visible(GTK_WIDGET(window));
  state.enabled = gtk_widget_get_sensitive(GTK_WIDGET(window));
  return state;
}

Result<void> GtkDesktop::toggle_maximize(std::string_view label) {
  GtkWindow* window = find(label);
  if (window == nullptr) return fail("window not found: " + std::string(label));
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
  return {};
}

std::optional<Rect> GtkDesktop::webview_bounds(std::string_view webview_label) const {
  GtkWindow* window = find(webview_label);
  if (window == nullptr) return std::nullopt;
  GtkWidget* view = GTK_WIDGET(main_.web_view());
  // The position here is relative to the window widget, not the screen, unlike inner_position in
  // window.
  const double scale = scale_of(view);
  graphene_point_t at = GRAPHENE_POINT_INIT(0, 0);
  graphene_point_t in_window = GRAPHENE_POINT_INIT(0, 0);
  if (!gtk_widget_compute_point(view, GTK_WIDGET(window), &at, &in_window)) {
    in_window = GRAPHENE_POINT_INIT(0, 0);  // not laid out yet
  }
  return Rect{{physical(in_window.x, scale), physical(in_window.y, scale)},
              {physical(gtk_widget_get_width(view), scale),
               physical(gtk_widget_get_height(view), scale)}};
}

Result<void> GtkDesktop::toggle_devtools(std::string_view webview_label) {
  if (find(webview_label) == nullptr) return fail("webview not found: " + std::string(webview_label));
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(main_.web_view());
  // The inspector has a web view of its own only while it is open, so that view's presence decides
  // between close and show.
  if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  return {};
}

std::vector<Monitor> GtkDesktop::monitors() const {
  std::vector<Monitor> out;
  GListModel* list = gdk_display_get_monitors(gdk_display_get_default());
  const guint count = g_list_model_get_n_items(list);
  for (guint i = 0; i < count; ++i) {
    // g_list_model_get_item returns a new reference, which is released once the monitor is
    // described.
    auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(list, i));
    out.push_back(describe_monitor(monitor));
    g_object_unref(monitor);
  }
  return out;
}

std::optional<Monitor> GtkDesktop::primary_monitor() const {
  GdkDisplay* display = gdk_display_get_default();
  if (GDK_IS_X11_DISPLAY(display)) {
    // When X11 names no primary monitor, or on other backends, the first monitor in the display's
    // list stands in.
    if (GdkMonitor* primary = gdk_x11_display_get_primary_monitor(display)) {
      return describe_monitor(primary);
    }
  }
  std::vector<Monitor> all = monitors();
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::optional<Monitor> GtkDesktop::monitor_of(std::string_view window_label) const {
  GtkWindow* window = find(window_label);
  GdkSurface* surface = window != nullptr ? surface_of(window) : nullptr;
  if (surface == nullptr) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_monitor_at_surface(gdk_surface_get_display(surface), surface);
  if (monitor == nullptr) return std::nullopt;
  return describe_monitor(monitor);
}

std::optional<PhysicalPosition> GtkDesktop::cursor_position() const {
  GdkDisplay* display = gdk_display_get_default();
  // Only X11 lets the pointer be read in screen coordinates; other backends give no value.
  if (!GDK_IS_X11_DISPLAY(display)) return std::nullopt;
  Display* x = gdk_x11_display_get_xdisplay(display);
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int win_x = 0;
  int win_y = 0;
  unsigned int mask = 0;
  // XQueryPointer returns false when the pointer is on a different screen from the root window
  // asked about, and then no position is given.
  if (!XQueryPointer(x, DefaultRootWindow(x), &root, &child, &root_x, &root_y, &win_x, &win_y,
                     &mask)) {
    return std::nullopt;
  }
  return PhysicalPosition{root_x, root_y};
}

}  // namespace corvane::platform
