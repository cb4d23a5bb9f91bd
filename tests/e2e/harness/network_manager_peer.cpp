/*
 * Fakes NetworkManager for the shell on a bus of its own. The constructor starts a dbus-daemon,
 * learns its address from the daemon's first output line, and exports a read-only property object
 * under the NetworkManager name through BusPeer. Property reads are answered on the peer's thread
 * from State. set_connected changes that same State from the caller's thread and then broadcasts
 * PropertiesChanged, so clients that cache properties see the change. environment() hands this bus
 * to the shell as its system bus.
 */
#include "harness/network_manager_peer.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "harness/bus_peer.h"

extern char** environ;

namespace corvane::e2e {
namespace {

constexpr const char* kName = "org.freedesktop.NetworkManager";
constexpr const char* kPath = "/org/freedesktop/NetworkManager";

constexpr const char* kInterfaceXml = R"(
<node>
  <interface name="org.freedesktop.NetworkManager">
    <property name="State" type="u" access="read"/>
    <property name="Connectivity" type="u" access="read"/>
    <property name="Metered" type="u" access="read"/>
  </interface>
</node>)";

// NetworkManager's own values (NMState, NMConnectivityState, NMMetered).
constexpr guint32 kStateDisconnected = 20;
constexpr guint32 kStateConnectedGlobal = 70;
constexpr guint32 kConnectivityNone = 1;
constexpr guint32 kConnectivityFull = 4;
constexpr guint32 kMeteredNo = 2;

// Starts a message bus of its own; its address is the first line it prints.
pid_t start_bus_daemon(std::string& address) {
  int output[2];
  if (pipe(output) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  // It complains that it may not raise its file limit; nothing else to say.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                        "--print-address=1", nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr,
                                   const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  if (spawned != 0) {
    close(output[0]);
    throw std::runtime_error("dbus-daemon did not start");
  }
  // Reads one byte at a time so nothing past the first newline is consumed. The address ends at
  // the newline or at end of output.
  char c = 0;
  while (read(output[0], &c, 1) == 1 && c != '\n') address.push_back(c);
  close(output[0]);
  // A daemon that printed nothing is stopped and reaped before the throw, so no child process is
  // left behind.
  if (address.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    throw std::runtime_error("dbus-daemon gave no address");
  }
  return pid;
}

}  // namespace

// `connected` is atomic because on_get reads it on the peer's thread while set_connected may write
// it from any thread.
struct NetworkManagerPeer::State {
  std::atomic<bool> connected;

  // There are only two states: connected maps to connected-global with full connectivity,
  // otherwise disconnected with none.
  guint32 state() const { return connected ? kStateConnectedGlobal : kStateDisconnected; }
  guint32 connectivity() const { return connected ? kConnectivityFull : kConnectivityNone; }

  // This is the getter for all three declared properties. Any name other than State or
  // Connectivity is taken to be Metered, which always reports not metered.
  static GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* property, GError**, gpointer data) {
    const auto* self = static_cast<const State*>(data);
    const std::string name = property;
    if (name == "State") return g_variant_new_uint32(self->state());
    if (name == "Connectivity") return g_variant_new_uint32(self->connectivity());
    return g_variant_new_uint32(kMeteredNo);
  }
};

NetworkManagerPeer::NetworkManagerPeer(bool connected) : state_(std::make_unique<State>()) {
  // Set before the peer exists, so the very first property read already returns the requested
  // value.
  state_->connected = connected;
  bus_daemon_ = start_bus_daemon(bus_address_);
  static const GDBusInterfaceVTable vtable = {nullptr, &State::on_get, nullptr, {}};
  // If the peer cannot be created, the daemon is stopped and reaped here, because the destructor
  // does not run for a constructor that throws.
  try {
    peer_ = std::make_unique<BusPeer>(bus_address_, kName, kPath, kInterfaceXml, vtable,
                                      state_.get());
  } catch (...) {
    kill(bus_daemon_, SIGTERM);
    waitpid(bus_daemon_, nullptr, 0);
    throw;
  }
}

NetworkManagerPeer::~NetworkManagerPeer() {
  // The peer goes first, so its connection closes while the daemon is still running. Then the
  // daemon is terminated and reaped.
  peer_.reset();
  kill(bus_daemon_, SIGTERM);
  waitpid(bus_daemon_, nullptr, 0);
}

std::map<std::string, std::string> NetworkManagerPeer::environment() const {
  // Makes this private bus the shell's system bus and tells GIO to use its NetworkManager network
  // monitor.
  return {{"DBUS_SYSTEM_BUS_ADDRESS", bus_address_}, {"GIO_USE_NETWORK_MONITOR", "networkmanager"}};
}

void NetworkManagerPeer::set_connected(bool connected) {
  // The stored value changes before the signal goes out, so a client that re-reads on the signal
  // gets the new values.
  state_->connected = connected;
  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&changed, "{sv}", "State", g_variant_new_uint32(state_->state()));
  g_variant_builder_add(&changed, "{sv}", "Connectivity",
                        g_variant_new_uint32(state_->connectivity()));
  // A null destination broadcasts the signal. Its arguments are the interface name, the changed
  // State and Connectivity, and no invalidated properties.
  g_dbus_connection_emit_signal(peer_->connection(), nullptr, kPath,
                                "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                g_variant_new("(sa{sv}as)", kName, &changed, nullptr), nullptr);
}

}  // namespace corvane::e2e
