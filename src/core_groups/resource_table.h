#pragma once

// The resources pages create (images, menus and menu items), addressed by
// numeric ids. An id is never reused during a run, so a closed id stays
// unknown. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "common/result.h"
#include "core_groups/image.h"

namespace corvane::core_groups {

class MenuNode;

using ResourceId = std::uint32_t;
using Resource = std::variant<std::shared_ptr<const Image>, std::shared_ptr<MenuNode>>;

class ResourceTable {
 public:
  ResourceId add(Resource resource);
  // The resource `id` holding a T (an image or a menu node), or the reply's message.
  template <class T>
  Result<std::shared_ptr<T>> get(ResourceId id, const char* what) const {
    const auto found = resources_.find(id);
    if (found != resources_.end()) {
      if (const auto* held = std::get_if<std::shared_ptr<T>>(&found->second)) return *held;
    }
    return fail("resource id " + std::to_string(id) + " is not " + what);
  }
  // Frees `id`; an unknown or already closed id is an error.
  Result<void> close(ResourceId id);
  // The id of a resource still in the table, or nothing.
  std::optional<ResourceId> id_of(const MenuNode* node) const;
  std::size_t size() const { return resources_.size(); }

 private:
  std::map<ResourceId, Resource> resources_;
  ResourceId last_ = 0;
};

}  // namespace corvane::core_groups
