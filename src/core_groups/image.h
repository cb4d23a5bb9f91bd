#pragma once

// An image as the image group holds it: straight-alpha RGBA pixels, four
// bytes a pixel, rows from top to bottom.

#include <cstdint>
#include <vector>

#include "common/result.h"

namespace corvane::core_groups {

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// Images beyond this many pixels are refused (a 16384 x 16384 image is 1 GiB).
inline constexpr std::uint64_t kLargestImagePixels = std::uint64_t{16384} * 16384;

// An image of `width` x `height` from exactly width * height * 4 bytes.
Result<Image> image_from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width,
                              std::uint32_t height);

}  // namespace corvane::core_groups
