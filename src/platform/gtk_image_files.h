#pragma once

// Image files for the image group, read with gdk-pixbuf (PNG, JPEG, GIF, ICO
// and the other formats its loaders know). Any thread.

#include "core_groups/desktop_interfaces.h"

namespace corvane::platform {

class PixbufImageFiles final : public core_groups::ImageFiles {
 public:
  Result<core_groups::Image> decode(const std::vector<std::uint8_t>& encoded) const override;
  Result<core_groups::Image> load(const std::string& path) const override;
};

}  // namespace corvane::platform
