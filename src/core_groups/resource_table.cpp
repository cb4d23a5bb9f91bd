/*
 * Stores resources in an ordered map keyed by ids from a counter that only increases. add, close
 * and get work on that map, and id_of scans it linearly for a menu node by pointer identity.
 */
#include "core_groups/resource_table.h"

#include <optional>

namespace corvane::core_groups {

ResourceId ResourceTable::add(Resource resource) {
  // The pre-increment makes the first id 1.
  const ResourceId id = ++last_;
  resources_.emplace(id, std::move(resource));
  return id;
}

Result<void> ResourceTable::close(ResourceId id) {
  if (resources_.erase(id) == 0) {
    return fail("resource id " + std::to_string(id) + " is invalid or already closed");
  }
  return {};
}

std::optional<ResourceId> ResourceTable::id_of(const MenuNode* node) const {
  for (const auto& [id, resource] : resources_) {
    if (const auto* held = std::get_if<std::shared_ptr<MenuNode>>(&resource);
        held != nullptr && held->get() == node) {
      return id;
    }
  }
  return std::nullopt;
}

}  // namespace corvane::core_groups
