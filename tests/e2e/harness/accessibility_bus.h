#pragma once

// What assistive technologies see: the accessibility bus the X root window
// announces (AT_SPI_BUS) and the applications registered with its registry.

#include <string>
#include <vector>

namespace corvane::e2e {

// The names of the top-level accessible objects (windows) of every
// application on that bus; empty when no bus is announced or reachable.
std::vector<std::string> accessible_window_names();

}  // namespace corvane::e2e
