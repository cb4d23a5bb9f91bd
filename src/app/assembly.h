#pragma once

// The assembly: the description of the application before it runs. Start-up
// fills it in a fixed order (features, command services, setup step) and the
// application is assembled from it and the settings record.

#include <functional>
#include <vector>

#include "common/app_handle.h"
#include "common/feature.h"
#include "common/result.h"

#include "app/service_context.h"

namespace corvane::app {

// Runs once, after the main window exists.
using SetupStep = std::function<Result<void>(const AppHandle& app)>;

struct Assembly {
  std::vector<Feature> features;  // registration order = initialisation order
  // The bridge's command services, made once the main window exists. With
  // none under bridge::kShellCommandsKey, no plain-named command is known.
  std::vector<ServiceRegistration> services;
  SetupStep setup;  // at most one
  bool default_menu = true;
};

}  // namespace corvane::app
