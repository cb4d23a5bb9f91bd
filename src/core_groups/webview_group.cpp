// The web view group: the web views, their place and size, and the developer
// tools toggle (which does nothing while the settings keep the tools off).

#include <string>

#include "core_groups/groups.h"
#include "settings/settings.h"

namespace corvane::core_groups {
namespace {

struct WebviewArgs {
  std::optional<std::string> label;
};
template <std::size_t N>
constexpr auto webview_args(const char (&command)[N]) {
  return bridge::args::schema<WebviewArgs>(command,
                                           bridge::args::optional("label", &WebviewArgs::label));
}

Result<Rect> bounds_of(const Desktop& desktop, const WebviewArgs& args,
                       const PageCommandCall& call) {
  const std::string label = args.label.value_or(call.webview_label);
  std::optional<Rect> bounds = desktop.webview_bounds(label);
  if (!bounds) return fail("webview not found: " + label);
  return *bounds;
}

}  // namespace

std::shared_ptr<CommandTable> webview_group(const CoreGroupsContext& context) {
  auto table = std::make_shared<CommandTable>();
  Desktop& desktop = context.desktop;
  const bool developer_tools = context.settings.main_window().developer_tools;
  table->on("get_all_webviews", [&desktop](PageCommandCall&) -> Answer {
    // Each window holds one web view of the same label.
    Json list = Json::array();
    for (const std::string& label : desktop.window_labels()) {
      list.push_back({{"label", label}, {"windowLabel", label}});
    }
    return list;
  });
  table->on(webview_args("webview_position"),
            [&desktop](WebviewArgs& args, PageCommandCall& call) -> Answer {
              auto bounds = bounds_of(desktop, args, call);
              if (!bounds) return fail(bounds.error());
              return to_json(bounds->position);
            });
  table->on(webview_args("webview_size"),
            [&desktop](WebviewArgs& args, PageCommandCall& call) -> Answer {
              auto bounds = bounds_of(desktop, args, call);
              if (!bounds) return fail(bounds.error());
              return to_json(bounds->size);
            });
  table->on(webview_args("internal_toggle_devtools"),
            [&desktop, developer_tools](WebviewArgs& args, PageCommandCall& call) -> Answer {
              // With the developer tools off in the settings the toggle is
              // accepted and changes nothing.
              if (!developer_tools) return Json(nullptr);
              auto toggled = desktop.toggle_devtools(args.label.value_or(call.webview_label));
              if (!toggled) return fail(toggled.error());
              return Json(nullptr);
            });
  return table;
}

}  // namespace corvane::core_groups
