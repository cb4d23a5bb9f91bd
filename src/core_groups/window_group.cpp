// The window group: reading windows, monitors and the pointer; toggling
// maximisation. Every command takes an optional `label` (the calling window
// when absent).

#include <optional>
#include <string>

#include "core_groups/groups.h"

namespace corvane::core_groups {
namespace {

struct WindowArgs {
  std::optional<std::string> label;
};
// Builds the schema shared by reading, current_monitor and internal_toggle_maximize: a command
// name plus an optional label.
template <std::size_t N>
constexpr auto window_args(const char (&command)[N]) {
  return bridge::args::schema<WindowArgs>(command,
                                          bridge::args::optional("label", &WindowArgs::label));
}

// Coordinates arrive as doubles and are truncated toward zero in monitor_from_point.
struct PointArgs {
  double x = 0;
  double y = 0;
};
constexpr auto kMonitorFromPoint = bridge::args::schema<PointArgs>(
    "monitor_from_point", bridge::args::required("x", &PointArgs::x),
    bridge::args::required("y", &PointArgs::y));

std::string label_of(const WindowArgs& args, const PageCommandCall& call) {
  return args.label.value_or(call.window_label);
}

// Takes a snapshot of the window's state. A missing window becomes an error naming the label that
// was looked up, which may be the caller's own.
Result<WindowState> state_of(const Desktop& desktop, const WindowArgs& args,
                             const PageCommandCall& call) {
  const std::string label = label_of(args, call);
  std::optional<WindowState> state = desktop.window(label);
  if (!state) return fail("window not found: " + label);
  return std::move(*state);
}

// A monitor query with no answer replies with JSON null rather than failing.
Json monitor_or_null(const std::optional<Monitor>& monitor) {
  return monitor ? to_json(*monitor) : Json(nullptr);
}

// A command answering one part of the window's state.
template <std::size_t N, class Read>
void reading(CommandTable& table, Desktop& desktop, const char (&command)[N], Read read) {
  // The handler copies read and refers to desktop, so the desktop must outlive the table. A
  // missing window fails before read ever runs.
  table.on(window_args(command), [&desktop, read](WindowArgs& args, PageCommandCall& call) -> Answer {
    auto state = state_of(desktop, args, call);
    if (!state) return fail(state.error());
    return Json(read(*state));
  });
}

}  // namespace

std::shared_ptr<CommandTable> window_group(const CoreGroupsContext& context) {
  auto table = std::make_shared<CommandTable>();
  Desktop& desktop = context.desktop;
  CommandTable& t = *table;
  // Each line registers one command under its name, answering one WindowState field through
  // reading.
  reading(t, desktop, "title", [](const WindowState& s) { return Json(s.title); });
  reading(t, desktop, "inner_position", [](const WindowState& s) { return to_json(s.inner_position); });
  reading(t, desktop, "outer_position", [](const WindowState& s) { return to_json(s.outer_position); });
  reading(t, desktop, "inner_size", [](const WindowState& s) { return to_json(s.inner_size); });
  reading(t, desktop, "outer_size", [](const WindowState& s) { return to_json(s.outer_size); });
  reading(t, desktop, "scale_factor", [](const WindowState& s) { return Json(s.scale_factor); });
  reading(t, desktop, "theme", [](const WindowState& s) { return s.theme ? Json(*s.theme) : Json(nullptr); });
  reading(t, desktop, "is_focused", [](const WindowState& s) { return Json(s.focused); });
  reading(t, desktop, "is_maximized", [](const WindowState& s) { return Json(s.maximized); });
  reading(t, desktop, "is_minimized", [](const WindowState& s) { return Json(s.minimized); });
  reading(t, desktop, "is_fullscreen", [](const WindowState& s) { return Json(s.fullscreen); });
  reading(t, desktop, "is_resizable", [](const WindowState& s) { return Json(s.resizable); });
  reading(t, desktop, "is_decorated", [](const WindowState& s) { return Json(s.decorated); });
  reading(t, desktop, "is_closable", [](const WindowState& s) { return Json(s.closable); });
  reading(t, desktop, "is_visible", [](const WindowState& s) { return Json(s.visible); });
  reading(t, desktop, "is_enabled", [](const WindowState& s) { return Json(s.enabled); });
  reading(t, desktop, "is_always_on_top", [](const WindowState& s) { return Json(s.always_on_top); });
  // A window that can be resized can be maximised; every window can be minimised.
  reading(t, desktop, "is_maximizable", [](const WindowState& s) { return Json(s.resizable); });
  reading(t, desktop, "is_minimizable", [](const WindowState&) { return Json(true); });
  // Mobile systems' activity and scene names: none on a desktop.
  reading(t, desktop, "activity_name", [](const WindowState&) { return Json(nullptr); });
  reading(t, desktop, "scene_identifier", [](const WindowState&) { return Json(nullptr); });

  // The state lookup makes a missing window fail the same way the reading commands do. The monitor
  // is then asked for by label and may be null.
  t.on(window_args("current_monitor"), [&desktop](WindowArgs& args, PageCommandCall& call) -> Answer {
    auto state = state_of(desktop, args, call);
    if (!state) return fail(state.error());
    return monitor_or_null(desktop.monitor_of(label_of(args, call)));
  });
  t.on("primary_monitor", [&desktop](PageCommandCall&) -> Answer {
    return monitor_or_null(desktop.primary_monitor());
  });
  t.on("available_monitors", [&desktop](PageCommandCall&) -> Answer {
    Json list = Json::array();
    for (const Monitor& monitor : desktop.monitors()) list.push_back(to_json(monitor));
    return list;
  });
  t.on(kMonitorFromPoint, [&desktop](PointArgs& point, PageCommandCall&) -> Answer {
    // The casts truncate toward zero, so x = -0.5 becomes 0. The first monitor in list order whose
    // area contains the point wins; if none does, the answer is null.
    const PhysicalPosition at{static_cast<std::int64_t>(point.x), static_cast<std::int64_t>(point.y)};
    for (const Monitor& monitor : desktop.monitors()) {
      if (monitor.area.contains(at)) return to_json(monitor);
    }
    return Json(nullptr);
  });
  t.on("cursor_position", [&desktop](PageCommandCall&) -> Answer {
    const std::optional<PhysicalPosition> at = desktop.cursor_position();
    // Unlike the monitor queries, an unknown pointer position is an error rather than null.
    if (!at) return fail("the pointer is not on this display");
    return to_json(*at);
  });
  t.on("get_all_windows", [&desktop](PageCommandCall&) -> Answer {
    return Json(desktop.window_labels());
  });
  t.on(window_args("internal_toggle_maximize"),
       [&desktop](WindowArgs& args, PageCommandCall& call) -> Answer {
         auto state = state_of(desktop, args, call);
         if (!state) return fail(state.error());
         // A window the user cannot resize keeps its size.
         if (!state->resizable) return Json(nullptr);
         // The label is computed again here; without a label argument it is the calling window's,
         // the same one state_of looked up.
         if (auto toggled = desktop.toggle_maximize(label_of(args, call)); !toggled) {
           return fail(toggled.error());
         }
         return Json(nullptr);
       });
  return table;
}

}  // namespace corvane::core_groups
