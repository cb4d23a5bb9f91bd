#pragma once

// Positions and sizes as the core groups answer them: always in physical
// (device) pixels, as {"x", "y"} and {"width", "height"}, with the scale
// factor available beside them; the page-script API turns them into its
// PhysicalPosition / PhysicalSize objects, which convert to logical pixels.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::core_groups {

struct PhysicalPosition {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

struct PhysicalSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct Rect {
  PhysicalPosition position;
  PhysicalSize size;

  bool contains(PhysicalPosition point) const {
    return point.x >= position.x && point.y >= position.y && point.x < position.x + size.width &&
           point.y < position.y + size.height;
  }
};

struct Monitor {
  std::optional<std::string> name;
  Rect area;
  Rect work_area;
  double scale_factor = 1;
};

nlohmann::json to_json(PhysicalPosition position);
nlohmann::json to_json(PhysicalSize size);
// {"name", "position", "size", "workArea": {"position", "size"}, "scaleFactor"}
nlohmann::json to_json(const Monitor& monitor);

}  // namespace corvane::core_groups
