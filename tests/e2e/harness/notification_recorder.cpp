#include "harness/notification_recorder.h"

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace corvane::e2e {
namespace {

constexpr const char* kInterfaceXml = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;

std::string hint_text(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) return g_variant_get_string(value, nullptr);
  gchar* printed = g_variant_print(value, TRUE);
  std::string text = printed;
  g_free(printed);
  return text;
}

RecordedNotification decode_notify(GVariant* parameters) {
  RecordedNotification recorded;
  const gchar* app_name = nullptr;
  const gchar* app_icon = nullptr;
  const gchar* summary = nullptr;
  const gchar* body = nullptr;
  GVariantIter* actions = nullptr;
  GVariantIter* hints = nullptr;
  g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app_name, &recorded.replaces_id, &app_icon,
                &summary, &body, &actions, &hints, &recorded.expire_timeout);
  recorded.app_name = app_name;
  recorded.app_icon = app_icon;
  recorded.summary = summary;
  recorded.body = body;
  const gchar* name = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_loop(hints, "{&sv}", &name, &value)) recorded.hints[name] = hint_text(value);
  g_variant_iter_free(hints);
  g_variant_iter_free(actions);
  return recorded;
}

}  // namespace

struct NotificationRecorder::Impl {
  Answers answers;
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  GDBusConnection* bus = nullptr;
  guint registration = 0;
  std::thread thread;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<RecordedNotification> recorded;
  std::vector<GDBusMethodInvocation*> unanswered;  // Answers::kNever

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer data) {
    static_cast<Impl*>(data)->answer(method, parameters, invocation);
  }

  void answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    if (method == "GetCapabilities") {
      const gchar* capabilities[] = {"body", "sound", nullptr};
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(^as)", capabilities));
      return;
    }
    if (method == "GetServerInformation") {
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(ssss)", "recorder", "corvane-tests", "1.0", "1.2"));
      return;
    }
    if (method != "Notify") {
      g_dbus_method_invocation_return_value(invocation, nullptr);
      return;
    }
    std::uint32_t id = 0;
    {
      std::lock_guard lock(mutex);
      recorded.push_back(decode_notify(parameters));
      id = static_cast<std::uint32_t>(recorded.size());
      if (answers == Answers::kNever) unanswered.push_back(g_object_ref(invocation));
    }
    changed.notify_all();
    if (answers == Answers::kReply) {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    }
  }

  void connect() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address == nullptr) throw failure("no session bus", error);
    bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (bus == nullptr) throw failure("cannot connect to the session bus", error);

    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&on_call, nullptr, nullptr, {}};
    // Calls are dispatched in the thread-default context at registration: ours.
    g_main_context_push_thread_default(context);
    registration = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications",
                                                     node->interfaces[0], &vtable, this, nullptr,
                                                     &error);
    g_main_context_pop_thread_default(context);
    g_dbus_node_info_unref(node);
    if (registration == 0) throw failure("cannot export the server object", error);

    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", kDoNotQueue),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (reply == nullptr) throw failure("cannot request the server name", error);
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    if (result != kPrimaryOwner) throw std::runtime_error("the notification server name is taken");
  }

  static std::runtime_error failure(const std::string& what, GError* error) {
    std::string message = what + (error != nullptr ? std::string(": ") + error->message : "");
    g_clear_error(&error);
    return std::runtime_error(message);
  }

  void close() {
    if (thread.joinable()) {
      g_main_loop_quit(loop);
      thread.join();
    }
    if (bus != nullptr) {
      if (registration != 0) g_dbus_connection_unregister_object(bus, registration);
      // Closing the connection gives the name up and drops what is pending.
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    for (GDBusMethodInvocation* invocation : unanswered) g_object_unref(invocation);
    // Sources still attached (idle dispatches of late calls) go with the context.
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }
};

NotificationRecorder::NotificationRecorder(Answers answers) : impl_(std::make_unique<Impl>()) {
  impl_->answers = answers;
  try {
    impl_->connect();
  } catch (...) {
    impl_->close();
    throw;
  }
  impl_->thread = std::thread([impl = impl_.get()] {
    g_main_context_push_thread_default(impl->context);
    g_main_loop_run(impl->loop);
    g_main_context_pop_thread_default(impl->context);
  });
}

NotificationRecorder::~NotificationRecorder() { impl_->close(); }

std::vector<RecordedNotification> NotificationRecorder::notifications() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->recorded;
}

std::vector<RecordedNotification> NotificationRecorder::wait_for(
    std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait_for(lock, timeout, [&] { return impl_->recorded.size() >= count; });
  return impl_->recorded;
}

}  // namespace corvane::e2e
