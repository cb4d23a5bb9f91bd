#pragma once

// A notification server for tests: owns org.freedesktop.Notifications on the
// session bus named by DBUS_SESSION_BUS_ADDRESS (the private bus of
// run-with-display.sh, or a GTestDBus bus) and records every Notify call.
// It runs on a thread of its own; every member may be called from the test's
// thread.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane::e2e {

using namespace std::chrono_literals;

struct RecordedNotification {
  std::string app_name;
  std::uint32_t replaces_id = 0;
  std::string app_icon;
  std::string summary;
  std::string body;
  // Each hint's value in GVariant text form, strings unquoted.
  std::map<std::string, std::string> hints;
  std::int32_t expire_timeout = 0;

  bool has_hint(const std::string& name) const { return hints.count(name) != 0; }
};

class NotificationRecorder {
 public:
  enum class Answers {
    kReply,  // answers each Notify with a new notification id
    kNever,  // keeps every call pending, like a hung server
  };

  // Connects to the session bus and takes the name; throws std::runtime_error
  // when there is no bus or the name is owned already.
  explicit NotificationRecorder(Answers answers = Answers::kReply);
  ~NotificationRecorder();  // gives the name up
  NotificationRecorder(const NotificationRecorder&) = delete;
  NotificationRecorder& operator=(const NotificationRecorder&) = delete;

  std::vector<RecordedNotification> notifications() const;
  // Waits until `count` notifications have arrived; returns what did.
  std::vector<RecordedNotification> wait_for(std::size_t count,
                                             std::chrono::milliseconds timeout = 10s) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::e2e
