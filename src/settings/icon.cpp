/*
 * Draws the icon by supersampling. A 4x4 grid of sample points in each pixel is tested against the
 * plate and the four tiles, whose geometry is given on a 32-unit grid and scaled to `size`. The
 * plate's coverage sets alpha, and the tiles' share of the covered samples blends violet toward
 * white. Output is straight-alpha RGBA, row by row.
 */
#include "settings/icon.h"

#include <algorithm>
#include <cmath>

namespace corvane::settings {
namespace {

struct RoundedRect {
  double x0, y0, x1, y1, radius;

  bool contains(double x, double y) const {
    // Clamping gives the nearest point of the rectangle shrunk by `radius` on each side. A sample
    // lies inside when it is within `radius` of that point, which rounds the corners and leaves
    // the straight edges as a plain box test.
    const double cx = std::clamp(x, x0 + radius, x1 - radius);
    const double cy = std::clamp(y, y0 + radius, y1 - radius);
    const double dx = x - cx;
    const double dy = y - cy;
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= radius * radius;
  }
};

constexpr int kSamples = 4;  // per axis, for smooth edges
constexpr std::uint8_t kViolet[3] = {0x5A, 0x4F, 0xE5};

}  // namespace

Icon render_icon(int size) {
  // Geometry in units of a 32-pixel icon, scaled to `size`.
  const double unit = size / 32.0;
  // At size 32, `unit` is 1: the plate spans 3..29 with radius 6, and each tile is 5 units wide
  // with a 2-unit gap between tiles.
  const RoundedRect plate{3 * unit, 3 * unit, 29 * unit, 29 * unit, 6 * unit};
  const RoundedRect tiles[4] = {
      {10 * unit, 10 * unit, 15 * unit, 15 * unit, 1.5 * unit},
      {17 * unit, 10 * unit, 22 * unit, 15 * unit, 1.5 * unit},
      {10 * unit, 17 * unit, 15 * unit, 22 * unit, 1.5 * unit},
      {17 * unit, 17 * unit, 22 * unit, 22 * unit, 1.5 * unit},
  };

  Icon icon{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      int plate_hits = 0;
      int tile_hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel along each axis.
          const double x = px + (sx + 0.5) / kSamples;
          const double y = py + (sy + 0.5) / kSamples;
          if (!plate.contains(x, y)) continue;
          ++plate_hits;
          if (std::any_of(std::begin(tiles), std::end(tiles),
                          [&](const RoundedRect& tile) { return tile.contains(x, y); })) {
            ++tile_hits;
          }
        }
      }
      // A pixel that no sample places on the plate stays all zero, which is transparent black.
      if (plate_hits == 0) continue;
      // Tiles lie inside the plate, so the colour is violet mixed with white by
      // the tiles' share of the covered samples; alpha is the plate's coverage.
      const double white = static_cast<double>(tile_hits) / plate_hits;
      std::uint8_t* pixel = &icon.rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      for (int c = 0; c < 3; ++c) {
        // For example, a pixel whose covered samples are half tiles gets red 90 + 165 × 0.5 =
        // 172.5, which rounds to 173.
        pixel[c] = static_cast<std::uint8_t>(std::lround(kViolet[c] + (255 - kViolet[c]) * white));
      }
      // For example, 8 of 16 samples on the plate gives lround(127.5) = 128.
      pixel[3] = static_cast<std::uint8_t>(
          std::lround(255.0 * plate_hits / (kSamples * kSamples)));
    }
  }
  return icon;
}

}  // namespace corvane::settings
