#pragma once

// A feature: a named unit registered at start-up. Every hook is optional.
// Features are initialised, and their navigation hooks asked, in registration order.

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
namespace bridge {
struct PageCommandCall;
}

struct Feature {
  std::string name;
  // Names of the page commands the feature brings, as the page calls them
  // ("plugin:<group>|<command>"); whether a page may call them is the
  // permission set's decision.
  std::vector<std::string> page_commands;
  // Answers the feature's group commands once the permission set let them
  // through: "plugin:<name>|<command>" arrives as `command` with the call,
  // which it must answer once (bridge/bridge.h, GroupService). Event-loop thread.
  std::function<void(std::string command, bridge::PageCommandCall call)> commands;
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
  // What the feature offers the rest of the shell, reached through
  // AppHandle::service<T>(name); the feature documents T.
  std::shared_ptr<void> service;
};

}  // namespace corvane
