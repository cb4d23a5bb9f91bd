#include "platform/dbus_notifier.h"

#include <gio/gio.h>

#include <memory>
#include <utility>

namespace corvane::platform {
namespace {

constexpr const char* kServerName = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";
constexpr const char* kServerInterface = "org.freedesktop.Notifications";
// The server's own default display time.
constexpr gint32 kServerDefaultExpiry = -1;

// One notification on its way: built on the posting thread, sent from the main loop.
struct Outgoing {
  std::string app_name;
  std::string app_id;
  DesktopNotification notification;
};

GVariant* notify_parameters(const Outgoing& out) {
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(out.app_id.c_str()));
  if (out.notification.sound) {
    g_variant_builder_add(&hints, "{sv}", "sound-name",
                          g_variant_new_string(out.notification.sound->c_str()));
  }
  // (app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
  return g_variant_new("(susssasa{sv}i)", out.app_name.c_str(), 0U, out.app_id.c_str(),
                       out.notification.title.c_str(), out.notification.body.c_str(), nullptr,
                       &hints, kServerDefaultExpiry);
}

void on_notified(GObject* connection, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error);
  if (reply != nullptr) g_variant_unref(reply);
  g_clear_error(&error);  // no server, a refusal or a timeout: nothing to report
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Outgoing> out(static_cast<Outgoing*>(data));
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (bus == nullptr) {
    g_clear_error(&error);  // no session bus
    return;
  }
  // The parameters are floating and taken by the call. The bus may start a
  // server that is installed but not running; the default timeout bounds how
  // long a pending call to a hung server is kept.
  g_dbus_connection_call(bus, kServerName, kServerPath, kServerInterface, "Notify",
                         notify_parameters(*out), G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &on_notified, nullptr);
  g_object_unref(bus);
}

gboolean send_from_main_loop(gpointer data) {
  // The bus (shared, made on first use without blocking) answers in the
  // thread-default context of the caller: here the main loop's.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, &on_bus, data);
  return G_SOURCE_REMOVE;
}

}  // namespace

DbusNotifier::DbusNotifier(std::string app_name, std::string app_id)
    : app_name_(std::move(app_name)), app_id_(std::move(app_id)) {}

void DbusNotifier::post(DesktopNotification notification) {
  auto* out = new Outgoing{app_name_, app_id_, std::move(notification)};
  g_main_context_invoke(nullptr, &send_from_main_loop, out);
}

}  // namespace corvane::platform
