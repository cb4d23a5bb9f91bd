/*
 * Maps labels to main windows that the map does not own. Lookups treat a window that is no longer
 * alive like an unknown label, and navigate and focus report either case as a failure with the
 * label in the message.
 */
#include "platform/window_control.h"

#include "url/url.h"

namespace corvane::platform {

void GtkWindowControl::add(std::string label, const MainWindow* window) {
  // Adding an existing label replaces its window.
  windows_[std::move(label)] = window;
}

void GtkWindowControl::remove(std::string_view label) {
  if (auto found = windows_.find(label); found != windows_.end()) windows_.erase(found);
}

const MainWindow* GtkWindowControl::find(std::string_view label) const {
  const auto found = windows_.find(label);
  // A dead window stays in the map until removed but is never returned.
  if (found == windows_.end() || !found->second->alive()) return nullptr;
  return found->second;
}

bool GtkWindowControl::has_web_view(std::string_view label) const { return find(label) != nullptr; }

Result<void> GtkWindowControl::navigate(std::string_view label, const url::Url& target) {
  const MainWindow* window = find(label);
  if (window == nullptr) return fail("no window labelled \"" + std::string(label) + "\"");
  webkit_web_view_load_uri(window->web_view(), target.href().c_str());
  return {};
}

Result<void> GtkWindowControl::focus(std::string_view label) {
  const MainWindow* window = find(label);
  if (window == nullptr) return fail("no window labelled \"" + std::string(label) + "\"");
  // A minimised or hidden window is left alone, and the call still succeeds.
  if (!is_minimised_or_hidden(window->window())) gtk_window_present(window->window());
  return {};
}

bool is_minimised_or_hidden(GtkWindow* window) {
  if (!gtk_widget_get_visible(GTK_WIDGET(window))) return true;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  // Before the window has a surface, or when it is not a toplevel, it counts as shown.
  if (surface == nullptr || !GDK_IS_TOPLEVEL(surface)) return false;
  return (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
}

}  // namespace corvane::platform
