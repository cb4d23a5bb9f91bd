/*
 * Lists window names the way a screen reader finds them. It reads the accessibility bus address
 * from the X root window's AT_SPI_BUS property and connects there. It then asks the registry's
 * root object for its children (applications), asks each application for its children (windows)
 * and reads each window's Name property. A failed step yields nothing rather than an error, so the
 * result is only shorter or empty. Every D-Bus call is synchronous with a 2000 ms timeout, so an
 * unresponsive application can delay the walk by that much per call.
 */
#include "harness/accessibility_bus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gio/gio.h>

#include <memory>
#include <optional>
#include <utility>

namespace corvane::e2e {
namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr int kCallTimeoutMs = 2000;

std::optional<std::string> announced_bus_address() {
  // The unique_ptr closes the display on every return path, the early ones included.
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display.get(), "AT_SPI_BUS", False);
  if (XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), property, 0, 4096,
                         False, XA_STRING, &type, &format, &items, &after, &data) != Success) {
    return std::nullopt;
  }
  std::optional<std::string> address;
  // A missing property still reads back with Success but with type None and no data, which leaves
  // the result empty. Only an 8-bit string is taken, and for format 8 `items` counts bytes.
  if (data != nullptr && type == XA_STRING && format == 8) {
    address = std::string(reinterpret_cast<const char*>(data), items);
  }
  if (data != nullptr) XFree(data);
  return address;
}

using Reference = std::pair<std::string, std::string>;  // bus name, object path

// Returns the (bus name, object path) pairs from GetChildren, and an empty list when the call
// fails or times out. The &s&o format borrows strings from the reply, so they are copied into
// `found` before the reply is released.
std::vector<Reference> children(GDBusConnection* bus, const Reference& parent) {
  std::vector<Reference> found;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, parent.first.c_str(), parent.second.c_str(), kAccessible, "GetChildren", nullptr,
      G_VARIANT_TYPE("(a(so))"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return found;
  GVariantIter* iter = nullptr;
  g_variant_get(reply, "(a(so))", &iter);
  const char* name = nullptr;
  const char* path = nullptr;
  while (g_variant_iter_next(iter, "(&s&o)", &name, &path)) found.emplace_back(name, path);
  g_variant_iter_free(iter);
  g_variant_unref(reply);
  return found;
}

// Reads Name through org.freedesktop.DBus.Properties.Get. A failed call, or a value that is not a
// string, gives nullopt, and the caller then skips that object.
std::optional<std::string> accessible_name(GDBusConnection* bus, const Reference& object) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, object.first.c_str(), object.second.c_str(), "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kAccessible, "Name"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return std::nullopt;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  std::optional<std::string> name;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
    name = g_variant_get_string(value, nullptr);
  }
  g_variant_unref(value);
  g_variant_unref(reply);
  return name;
}

}  // namespace

std::vector<std::string> accessible_window_names() {
  std::vector<std::string> names;
  const std::optional<std::string> address = announced_bus_address();
  if (!address) return names;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address->c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (bus == nullptr) return names;
  // Only two levels are walked: the registry root's children are applications and their children
  // are the top-level windows. Deeper objects are never visited.
  for (const Reference& application : children(bus, {kRegistry, kRootPath})) {
    for (const Reference& window : children(bus, application)) {
      if (std::optional<std::string> name = accessible_name(bus, window)) {
        names.push_back(std::move(*name));
      }
    }
  }
  g_object_unref(bus);
  return names;
}

}  // namespace corvane::e2e
