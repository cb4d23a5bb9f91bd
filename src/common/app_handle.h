#pragma once

// The application handle: how code reaches the windows by label, the
// features' services, the event bus and the settings record. It is a cheap
// copyable value (shared ownership); listeners and features keep copies.
//
// Threading: `settings()` and `events()` may be used from any thread;
// everything under `windows()` is main-thread only.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/event_bus.h"
#include "common/result.h"

namespace corvane {

namespace settings {
struct Settings;
}
namespace url {
struct Url;
}

// The windows of the running application, addressed by label ("main").
// Implemented by the platform layer; main thread only.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  // True when a window with that label exists and holds its own single web view.
  virtual bool has_web_view(std::string_view label) const = 0;
  // Starts loading `target` in the labelled window's web view.
  virtual Result<void> navigate(std::string_view label, const url::Url& target) = 0;
  // Brings the labelled window to the front and gives it the focus, unless it
  // is minimised or hidden: such a window is left as it is (not an error).
  virtual Result<void> focus(std::string_view label) = 0;
};

class AppHandle {
 public:
  // Every registered feature's name, with its service (Feature::service).
  using Services = std::map<std::string, std::any, std::less<>>;

  AppHandle(std::shared_ptr<const settings::Settings> settings, std::shared_ptr<EventBus> events,
            std::shared_ptr<WindowControl> windows, std::shared_ptr<const Services> services)
      : settings_(std::move(settings)),
        events_(std::move(events)),
        windows_(std::move(windows)),
        services_(std::move(services)) {}

  const settings::Settings& settings() const { return *settings_; }
  EventBus& events() const { return *events_; }
  WindowControl& windows() const { return *windows_; }

  // True when a feature of that name was registered.
  bool has_feature(std::string_view feature_name) const {
    return services_->find(feature_name) != services_->end();
  }

  // The service a feature registered under `feature_name` (Feature::service);
  // nullptr when it has none or offers a service of another type than T.
  template <class T>
  std::shared_ptr<T> service(std::string_view feature_name) const {
    const auto found = services_->find(feature_name);
    if (found == services_->end()) return nullptr;
    const auto* offered = std::any_cast<std::shared_ptr<T>>(&found->second);
    return offered != nullptr ? *offered : nullptr;
  }

 private:
  std::shared_ptr<const settings::Settings> settings_;
  std::shared_ptr<EventBus> events_;
  std::shared_ptr<WindowControl> windows_;
  std::shared_ptr<const Services> services_;
};

}  // namespace corvane
