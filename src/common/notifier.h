#pragma once

// Posts desktop notifications in the application's name. The core decides
// what a notification says; the platform layer hands it to the desktop.

#include <optional>
#include <string>

namespace corvane {

struct DesktopNotification {
  std::string title;
  std::string body;
  // The name of the sound the desktop plays with it, passed on as written.
  std::optional<std::string> sound;
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Hands `notification` to the desktop and returns at once, without waiting
  // for it to be shown. Failures (no notification server, no session bus, a
  // server that never answers) are silent. Any thread.
  virtual void post(DesktopNotification notification) = 0;
};

}  // namespace corvane
