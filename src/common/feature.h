#pragma once

// A feature: a named unit registered at start-up. Every hook is optional.
// Features are initialised, and their navigation hooks asked, in registration order.
// The page commands a feature brings are command services of the bridge,
// registered with the others once the main window exists (app/command_services.cpp).

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace corvane {

namespace url {
struct Url;
}

struct Feature {
  std::string name;
  // Script injected into every page the main window loads, before the page's own scripts.
  std::optional<std::string> page_script;
  // Asked for each navigation of the main window's web view (top page and frames):
  // true allows it, false refuses it.
  std::function<bool(const url::Url& target)> navigation_hook;
  // Told of application events by name ("ready" once the main window exists
  // and the setup step ran, "exit" when the event loop has ended). Main thread.
  std::function<void(std::string_view event)> event_hook;
  // Runs once when the features are initialised.
  std::function<Result<void>()> setup;
  // What the feature offers the rest of the shell: a std::shared_ptr<T>,
  // reached through AppHandle::service<T>(name); the feature documents T.
  std::any service;
};

}  // namespace corvane
