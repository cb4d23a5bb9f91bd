// The app group: what the application is, and application listeners.

#include <string>

#include "core_groups/groups.h"
#include "settings/settings.h"

namespace corvane::core_groups {
namespace {

// The window-shell platform's version: the toolkit and web engine the shell
// runs on, fixed when it was built.
constexpr const char* kPlatformVersion = CORVANE_PLATFORM_VERSION;

struct ListenerArgs {
  std::string event;
  std::uint64_t handler = 0;
};
constexpr auto kRegisterListener = bridge::args::schema<ListenerArgs>(
    "register_listener", bridge::args::required("event", &ListenerArgs::event),
    bridge::args::required("handler", &ListenerArgs::handler));

struct RemoveListenerArgs {
  std::string event;
  std::uint64_t channel_id = 0;
};
constexpr auto kRemoveListener = bridge::args::schema<RemoveListenerArgs>(
    "remove_listener", bridge::args::required("event", &RemoveListenerArgs::event),
    bridge::args::required("channelId", &RemoveListenerArgs::channel_id));

// Application listeners hear the application's lifecycle events of mobile
// systems (such as the back button); a desktop sends none, so a listener
// only holds its channel open until removed.
struct AppListeners {
  std::vector<std::pair<std::string, ChannelId>> entries;
};

}  // namespace

std::shared_ptr<CommandTable> app_group(const CoreGroupsContext& context) {
  auto table = std::make_shared<CommandTable>();
  const settings::Settings& s = context.settings;
  table->on("version", [&s](PageCommandCall&) -> Answer { return Json(s.identity.version_text); });
  table->on("name", [&s](PageCommandCall&) -> Answer { return Json(s.package.name); });
  table->on("identifier", [&s](PageCommandCall&) -> Answer { return Json(s.identity.app_id); });
  table->on("platform_version", [](PageCommandCall&) -> Answer { return Json(kPlatformVersion); });
  // How the running copy was packaged is not recorded in the program.
  table->on("bundle_type", [](PageCommandCall&) -> Answer { return Json(nullptr); });
  // The shell shows its one main window and offers pages no way to open more.
  table->on("supports_multiple_windows", [](PageCommandCall&) -> Answer { return Json(false); });

  auto listeners = std::make_shared<AppListeners>();
  ChannelTable& channels = context.state.channels;
  table->on(kRegisterListener, [listeners, &channels](ListenerArgs& args,
                                                     PageCommandCall& call) -> Answer {
    if (auto named = check_event_name(args.event); !named) return fail(named.error());
    if (auto opened = channels.open(args.handler, page_of(call)); !opened) {
      return fail(opened.error());
    }
    listeners->entries.emplace_back(args.event, args.handler);
    return Json(nullptr);
  });
  table->on(kRemoveListener, [listeners](RemoveListenerArgs& args, PageCommandCall&) -> Answer {
    const auto removed = std::erase_if(listeners->entries, [&](const auto& entry) {
      return entry.first == args.event && entry.second == args.channel_id;
    });
    if (removed == 0) {
      return fail("no listener of " + args.event + " on channel " + std::to_string(args.channel_id));
    }
    return Json(nullptr);
  });
  return table;
}

}  // namespace corvane::core_groups
