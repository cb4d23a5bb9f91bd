#pragma once

// Desktop notifications over the session bus: each one is an asynchronous
// org.freedesktop.Notifications.Notify call (GDBus). Nothing waits for the
// notification server, so a server that hangs costs a pending call, never a
// blocked thread. libnotify's show call would block, and GNotification
// cannot carry a sound name, hence the direct call.

#include <string>

#include "common/notifier.h"

namespace corvane::platform {

class DbusNotifier final : public Notifier {
 public:
  // `app_name` is what the server shows as the sender (the product name);
  // `app_id` names the application's desktop entry and its icon.
  DbusNotifier(std::string app_name, std::string app_id);

  // Any thread. The call is made from the default main context (the main
  // loop), which is where GDBus delivers its answers; a missing session bus
  // or server, or an error reply, is dropped.
  void post(DesktopNotification notification) override;

 private:
  std::string app_name_;
  std::string app_id_;
};

}  // namespace corvane::platform
