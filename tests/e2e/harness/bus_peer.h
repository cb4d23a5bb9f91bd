#pragma once

// A real D-Bus peer for tests: one object under a well-known name, on a bus
// of the test's choosing, answered on a thread of its own. The name, the
// object and the connection go when this does.

#include <gio/gio.h>

#include <memory>
#include <string>

namespace corvane::e2e {

class BusPeer {
 public:
  // Connects to the bus at `address`, exports the first interface of
  // `interface_xml` at `path` (calls and property reads go to `vtable` with
  // `user_data`, on the peer's thread) and takes `name`. Throws
  // std::runtime_error when any of that fails or the name is taken.
  BusPeer(const std::string& address, const std::string& name, const std::string& path,
          const char* interface_xml, const GDBusInterfaceVTable& vtable, void* user_data);
  ~BusPeer();
  BusPeer(const BusPeer&) = delete;
  BusPeer& operator=(const BusPeer&) = delete;

  // Any thread (GDBus connections are thread-safe).
  GDBusConnection* connection() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::e2e
