// The resources group: close {"rid"} frees an image or a menu the page made.

#include "core_groups/groups.h"

namespace corvane::core_groups {
namespace {

struct CloseArgs {
  std::uint32_t rid = 0;
};
constexpr auto kClose =
    bridge::args::schema<CloseArgs>("close", bridge::args::required("rid", &CloseArgs::rid));

}  // namespace

std::shared_ptr<CommandTable> resources_group(const CoreGroupsContext& context) {
  auto table = std::make_shared<CommandTable>();
  ResourceTable& resources = context.state.resources;
  table->on(kClose, [&resources](CloseArgs& args, PageCommandCall&) -> Answer {
    if (auto closed = resources.close(args.rid); !closed) return fail(closed.error());
    return Json(nullptr);
  });
  return table;
}

}  // namespace corvane::core_groups
