#pragma once

// The shell's icon artwork, drawn in code so the default window icon and the
// packaged icon set (icons/, made by icons/make-icons.sh) are the same picture.

#include <cstdint>
#include <vector>

namespace corvane::settings {

// Raw pixels: 4 bytes a pixel (red, green, blue, straight alpha), rows top to bottom.
struct Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// A violet rounded square filling the middle 26/32 of a transparent field,
// with a white two-by-two grid of small rounded squares at its centre.
// At 32 pixels this is the default window icon (4096 bytes).
Icon render_icon(int size);

}  // namespace corvane::settings
