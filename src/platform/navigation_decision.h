#pragma once

// Which navigations of the main window may happen. Plain C++: the engine
// glue (main_window.cpp) hands over the address text the engine reports.

#include <span>
#include <string_view>

#include "common/feature.h"

namespace corvane::platform {

// Allows an address that does not parse as a URL without asking anyone;
// otherwise asks each feature's navigation hook in registration order and
// stops at the first refusal. True allows the navigation.
bool allow_navigation(std::string_view address, std::span<const Feature> features);

}  // namespace corvane::platform
