#pragma once

// A feature: a named unit registered at start-up. Every hook is optional.
// Features are initialised, and their navigation hooks asked, in registration order.

#include <functional>
#include <optional>
#include <string>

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
  // Runs once when the features are initialised.
  std::function<Result<void>()> setup;
};

}  // namespace corvane
