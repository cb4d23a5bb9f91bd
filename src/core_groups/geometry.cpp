/*
 * Turns positions, sizes and monitors into the JSON objects the core groups answer with, using
 * nested to_json calls for a monitor's area and work area.
 */
#include "core_groups/geometry.h"

namespace corvane::core_groups {

nlohmann::json to_json(PhysicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }

nlohmann::json to_json(PhysicalSize size) {
  return {{"width", size.width}, {"height", size.height}};
}

nlohmann::json to_json(const Monitor& monitor) {
  // A monitor without a name answers "name": null.
  return {{"name", monitor.name ? nlohmann::json(*monitor.name) : nlohmann::json(nullptr)},
          {"position", to_json(monitor.area.position)},
          {"size", to_json(monitor.area.size)},
          {"workArea",
           {{"position", to_json(monitor.work_area.position)},
            {"size", to_json(monitor.work_area.size)}}},
          {"scaleFactor", monitor.scale_factor}};
}

}  // namespace corvane::core_groups
