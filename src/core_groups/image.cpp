/*
 * Builds an Image from raw RGBA bytes after checking that both sides are above 0, the pixel count
 * against kLargestImagePixels, and the byte count.
 */
#include "core_groups/image.h"

#include <string>

namespace corvane::core_groups {

Result<Image> image_from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width,
                              std::uint32_t height) {
  // Multiplied in 64 bits so two 32-bit sides cannot overflow.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (width == 0 || height == 0) return fail("an image needs a width and a height above 0");
  if (pixels > kLargestImagePixels) {
    return fail("an image of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels is too large");
  }
  // Runs after the limit check, so pixels * 4 stays small; a 2 x 3 image needs exactly 24 bytes.
  if (rgba.size() != pixels * 4) {
    return fail("an image of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels needs " + std::to_string(pixels * 4) + " RGBA bytes, not " +
                std::to_string(rgba.size()));
  }
  return Image{width, height, std::move(rgba)};
}

}  // namespace corvane::core_groups
