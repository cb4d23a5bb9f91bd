// The image group. Images are resources: each command that makes one answers
// its resource id ("rid"); `rgba` and `size` read it back.
//   new        {"rgba": bytes, "width", "height"}  straight-alpha RGBA pixels
//   from_bytes {"bytes": bytes}                    an encoded image (PNG, JPEG...)
//   from_path  {"path"}                            an image file
//   rgba       {"rid"} -> array of bytes           size {"rid"} -> {"width", "height"}

#include <vector>

#include "core_groups/groups.h"

namespace corvane::core_groups {
namespace {

struct NewArgs {
  bridge::ByteArgument rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
constexpr auto kNew = bridge::args::schema<NewArgs>(
    "new", bridge::args::required("rgba", &NewArgs::rgba),
    bridge::args::required("width", &NewArgs::width),
    bridge::args::required("height", &NewArgs::height));

struct BytesArgs {
  bridge::ByteArgument bytes;
};
constexpr auto kFromBytes = bridge::args::schema<BytesArgs>(
    "from_bytes", bridge::args::required("bytes", &BytesArgs::bytes));

struct PathArgs {
  std::string path;
};
constexpr auto kFromPath =
    bridge::args::schema<PathArgs>("from_path", bridge::args::required("path", &PathArgs::path));

struct RidArgs {
  std::uint32_t rid = 0;
};
template <std::size_t N>
constexpr auto rid_args(const char (&command)[N]) {
  return bridge::args::schema<RidArgs>(command, bridge::args::required("rid", &RidArgs::rid));
}

Answer keep(ResourceTable& resources, Result<Image> image) {
  if (!image) return fail(image.error());
  return Json(resources.add(std::make_shared<const Image>(std::move(image).value())));
}

}  // namespace

std::shared_ptr<CommandTable> image_group(const CoreGroupsContext& context) {
  auto table = std::make_shared<CommandTable>();
  ResourceTable& resources = context.state.resources;
  ImageFiles& files = context.image_files;
  table->on(kNew, [&resources](NewArgs& args, PageCommandCall&) -> Answer {
    const auto bytes = args.rgba.bytes();
    return keep(resources, image_from_rgba({bytes.begin(), bytes.end()}, args.width, args.height));
  });
  table->on(kFromBytes, [&resources, &files](BytesArgs& args, PageCommandCall&) -> Answer {
    const auto bytes = args.bytes.bytes();
    return keep(resources, files.decode({bytes.begin(), bytes.end()}));
  });
  table->on(kFromPath, [&resources, &files](PathArgs& args, PageCommandCall&) -> Answer {
    return keep(resources, files.load(args.path));
  });
  table->on(rid_args("rgba"), [&resources](RidArgs& args, PageCommandCall&) -> Answer {
    auto image = resources.get<const Image>(args.rid, "an image");
    if (!image) return fail(image.error());
    return Json((*image)->rgba);
  });
  table->on(rid_args("size"), [&resources](RidArgs& args, PageCommandCall&) -> Answer {
    auto image = resources.get<const Image>(args.rid, "an image");
    if (!image) return fail(image.error());
    return to_json(PhysicalSize{(*image)->width, (*image)->height});
  });
  return table;
}

}  // namespace corvane::core_groups
