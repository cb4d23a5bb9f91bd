/*
 * Stands in for the desktop notification service on the session bus and records every Notify call
 * the shell makes. Calls arrive in Impl::answer on BusPeer's thread, which decodes each Notify
 * into a RecordedNotification under the mutex and then wakes waiters. Tests read the list from
 * their own thread through notifications() or wait_for(). How Notify is answered depends on
 * Answers: kReply returns an id at once, while kNever keeps the call open so the caller never
 * receives a reply.
 */
#include "harness/notification_recorder.h"

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "harness/bus_peer.h"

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

// Strings keep their plain text, and any other value is printed with its type. For example, a
// uint32 of 5 becomes "uint32 5".
std::string hint_text(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) return g_variant_get_string(value, nullptr);
  gchar* printed = g_variant_print(value, TRUE);
  std::string text = printed;
  g_free(printed);
  return text;
}

// Unpacks the eight Notify arguments in order. The &s strings are borrowed from `parameters` and
// copied into the record, and the actions list is freed without being kept.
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
  std::unique_ptr<BusPeer> peer;

  // Guards `recorded` and `unanswered`. It is mutable so the const readers can lock it.
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<RecordedNotification> recorded;
  // Each kept invocation holds the reference taken in answer(), which the destructor releases.
  std::vector<GDBusMethodInvocation*> unanswered;  // Answers::kNever

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer data) {
    static_cast<Impl*>(data)->answer(method, parameters, invocation);
  }

  void answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    // Fixed answers: two capabilities, and a made-up server identity below.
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
    // Any other method, such as CloseNotification, gets an empty reply.
    if (method != "Notify") {
      g_dbus_method_invocation_return_value(invocation, nullptr);
      return;
    }
    std::uint32_t id = 0;
    {
      std::lock_guard lock(mutex);
      recorded.push_back(decode_notify(parameters));
      // The id is the count including this call, so the first notification gets 1 and the second
      // 2. replaces_id has no effect on it.
      id = static_cast<std::uint32_t>(recorded.size());
      // Without a reply, the caller waits until its own timeout runs out or the peer's connection
      // closes.
      if (answers == Answers::kNever) unanswered.push_back(g_object_ref(invocation));
    }
    // Waiters are woken after the lock is released, and the reply below is also sent outside the
    // lock.
    changed.notify_all();
    if (answers == Answers::kReply) {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    }
  }
};

NotificationRecorder::NotificationRecorder(Answers answers) : impl_(std::make_unique<Impl>()) {
  impl_->answers = answers;
  GError* error = nullptr;
  // The recorder takes its place on whatever session bus the environment names. If there is none,
  // it throws before any BusPeer is built.
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (address == nullptr) {
    const std::string message = std::string("no session bus: ") + error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }
  const std::string bus_address = address;
  g_free(address);
  // Only method calls are handled, since the interface declares no properties.
  static const GDBusInterfaceVTable vtable = {&Impl::on_call, nullptr, nullptr, {}};
  impl_->peer = std::make_unique<BusPeer>(bus_address, "org.freedesktop.Notifications",
                                          "/org/freedesktop/Notifications", kInterfaceXml, vtable,
                                          impl_.get());
}

NotificationRecorder::~NotificationRecorder() {
  // Once the peer is gone no call comes in, and the kept ones are dropped.
  impl_->peer.reset();
  // The kept invocations are released here without ever being answered.
  for (GDBusMethodInvocation* invocation : impl_->unanswered) g_object_unref(invocation);
}

std::vector<RecordedNotification> NotificationRecorder::notifications() const {
  std::lock_guard lock(impl_->mutex);
  // Returns a copy, so the caller's list does not grow as more notifications arrive.
  return impl_->recorded;
}

std::vector<RecordedNotification> NotificationRecorder::wait_for(
    std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  // The predicate guards against spurious wakeups. On timeout the list is returned as it stands,
  // which may be shorter than `count`, so callers must check its size.
  impl_->changed.wait_for(lock, timeout, [&] { return impl_->recorded.size() >= count; });
  return impl_->recorded;
}

}  // namespace corvane::e2e
