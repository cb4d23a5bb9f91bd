#pragma once

// What the screen shows, by colour: for checks that need no help from the
// page (a page the shell shows by itself cannot report to the test service).

#include <cstdint>
#include <optional>

#include "harness/desktop.h"

namespace corvane::e2e {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The share (0 to 1) of the pixels in `area` of the screen within a small
// distance of `colour`; nothing when the screen cannot be read.
std::optional<double> colour_share(const Geometry& area, Rgb colour);

}  // namespace corvane::e2e
