/*
 * Runs a D-Bus service object on a private GLib main context that is served by a thread of its
 * own. The constructor connects, exports the object and takes the name through Impl::connect, and
 * only then starts the thread that runs the loop. Incoming calls reach the vtable on that thread
 * because the object was registered while the context was thread-default. Impl::close tears things
 * down in reverse and copes with whatever part of connect succeeded, so it serves both the failure
 * path and the destructor.
 */
#include "harness/bus_peer.h"

#include <stdexcept>
#include <thread>

namespace corvane::e2e {
namespace {

// These are the RequestName flag and reply code from the D-Bus specification: do not wait in the
// queue, and the caller became primary owner.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;

// Builds the exception text from `what` plus the GError's message and frees the error. A null
// error leaves just `what`.
std::runtime_error failure(const std::string& what, GError* error) {
  std::string message = what + (error != nullptr ? std::string(": ") + error->message : "");
  g_clear_error(&error);
  return std::runtime_error(message);
}

}  // namespace

struct BusPeer::Impl {
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  GDBusConnection* bus = nullptr;
  guint registration = 0;
  std::thread thread;

  void connect(const std::string& address, const std::string& name, const std::string& path,
               const char* interface_xml, const GDBusInterfaceVTable& vtable, void* user_data) {
    GError* error = nullptr;
    bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus == nullptr) throw failure("cannot connect to the bus", error);

    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interface_xml, &error);
    if (node == nullptr) throw failure("the interface does not parse", error);
    // Calls are dispatched in the thread-default context at registration: ours.
    g_main_context_push_thread_default(context);
    registration = g_dbus_connection_register_object(bus, path.c_str(), node->interfaces[0],
                                                     &vtable, user_data, nullptr, &error);
    g_main_context_pop_thread_default(context);
    g_dbus_node_info_unref(node);
    if (registration == 0) throw failure("cannot export " + path, error);

    // The name is requested after the export, so a client that sees the name appear can already
    // call the object. With do-not-queue, a taken name comes back as a code other than primary
    // owner instead of waiting.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (reply == nullptr) throw failure("cannot request " + name, error);
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    if (result != kPrimaryOwner) throw std::runtime_error(name + " is taken");
  }

  void close() {
    // The loop is stopped and the thread joined first, so no handler is running while the object
    // and connection go away. A thread that never started, because connect failed, is skipped.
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
    // Sources still attached (idle dispatches of late calls) go with the context.
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }
};

BusPeer::BusPeer(const std::string& address, const std::string& name, const std::string& path,
                 const char* interface_xml, const GDBusInterfaceVTable& vtable, void* user_data)
    : impl_(std::make_unique<Impl>()) {
  // If connect fails, close() releases whatever it set up, because the destructor does not run for
  // a constructor that throws.
  try {
    impl_->connect(address, name, path, interface_xml, vtable, user_data);
  } catch (...) {
    impl_->close();
    throw;
  }
  // The thread holds a raw Impl pointer. It stays valid because close() joins the thread before
  // impl_ is destroyed.
  impl_->thread = std::thread([impl = impl_.get()] {
    g_main_context_push_thread_default(impl->context);
    g_main_loop_run(impl->loop);
    g_main_context_pop_thread_default(impl->context);
  });
}

BusPeer::~BusPeer() { impl_->close(); }

GDBusConnection* BusPeer::connection() const { return impl_->bus; }

}  // namespace corvane::e2e
