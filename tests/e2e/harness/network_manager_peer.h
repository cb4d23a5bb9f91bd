#pragma once

// The network as the desktop's network manager reports it, under the test's
// control: a private bus, meant as the shell's system bus, with a peer that
// owns org.freedesktop.NetworkManager and publishes the State and
// Connectivity properties the way NetworkManager does (PropertiesChanged on
// every change). GIO's NetworkManager network monitor reads exactly these;
// environment() selects that monitor and points it at this bus.

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>

namespace corvane::e2e {

class BusPeer;

class NetworkManagerPeer {
 public:
  // Starts the bus and the peer, reporting the network up or down. Throws
  // std::runtime_error when the bus does not start.
  explicit NetworkManagerPeer(bool connected);
  ~NetworkManagerPeer();  // stops the peer and the bus
  NetworkManagerPeer(const NetworkManagerPeer&) = delete;
  NetworkManagerPeer& operator=(const NetworkManagerPeer&) = delete;

  // DBUS_SYSTEM_BUS_ADDRESS and GIO_USE_NETWORK_MONITOR for the shell.
  std::map<std::string, std::string> environment() const;

  // Reports the network fully connected, or disconnected. Any thread.
  void set_connected(bool connected);

 private:
  struct State;
  pid_t bus_daemon_ = -1;
  std::string bus_address_;
  std::unique_ptr<State> state_;
  std::unique_ptr<BusPeer> peer_;
};

}  // namespace corvane::e2e
