/*
 * Measures how much of a screen area is close to one colour, by grabbing the area with
 * ImageMagick's import as a binary PPM and counting the matching pixels.
 */
#include "harness/screen_colours.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace corvane::e2e {

std::optional<double> colour_share(const Geometry& area, Rgb colour) {
  // One binary PPM (P6) of the area: a short text header, then RGB bytes.
  const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                           std::to_string(area.x) + "+" + std::to_string(area.y);
  const CommandResult shot =
      run_command({"import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "ppm:-"});
  if (shot.status != 0) return std::nullopt;
  std::istringstream in(shot.output);
  std::string magic;
  long width = 0;
  long height = 0;
  int maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();  // the one white-space byte before the pixels
  // With -depth 8 the header's maximum is 255, which the one-byte-per-channel loop below relies
  // on; any other header gives nothing.
  if (!in || magic != "P6" || maximum != 255 || width <= 0 || height <= 0) return std::nullopt;
  const auto offset = static_cast<std::size_t>(in.tellg());
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (shot.output.size() < offset + pixels * 3) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(shot.output.data() + offset);
  std::size_t matching = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const unsigned char* p = bytes + i * 3;
    // Each channel may differ by up to 8: against (200, 0, 0) a pixel (205, 3, 0) counts and (209,
    // 0, 0) does not; the bytes promote to int, so the difference can be negative.
    if (std::abs(p[0] - colour.red) <= 8 && std::abs(p[1] - colour.green) <= 8 &&
        std::abs(p[2] - colour.blue) <= 8) {
      ++matching;
    }
  }
  // For a 100x50 area with 1250 matching pixels the share is 1250 / 5000 = 0.25.
  return static_cast<double>(matching) / static_cast<double>(pixels);
}

}  // namespace corvane::e2e
