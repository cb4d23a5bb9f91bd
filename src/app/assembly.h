#pragma once

// The assembly: the description of the application before it runs. Start-up
// fills it in a fixed order (features, page command handler, setup step) and
// the application is assembled from it and the settings record.

#include <functional>
#include <vector>

#include "common/app_handle.h"
#include "common/feature.h"
#include "common/result.h"

namespace corvane::bridge {
// A page command call as the bridge hands it over (defined by the bridge).
struct PageCommandCall;
}  // namespace corvane::bridge

namespace corvane::app {

// Takes a page command call and returns whether it knew the command.
using PageCommandHandler = std::function<bool(bridge::PageCommandCall& call)>;

// Runs once, after the main window exists.
using SetupStep = std::function<Result<void>(const AppHandle& app)>;

struct Assembly {
  std::vector<Feature> features;  // registration order = initialisation order
  // Exactly one; the default knows no command.
  PageCommandHandler command_handler = [](bridge::PageCommandCall&) { return false; };
  SetupStep setup;  // at most one
  bool default_menu = true;
};

}  // namespace corvane::app
