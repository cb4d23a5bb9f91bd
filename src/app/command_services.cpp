// The bridge's command services, one line each. A new command group is a
// service class (constructed from what it needs of the context) and a line
// here; its commands reach it once the permission set grants them.

#include "app/group_services.h"
#include "app/shell_parts.h"
#include "bridge/download_command_handler.h"
#include "bridge/notification_service.h"
#include "core_groups/groups.h"

namespace corvane::app {
namespace {

// A registration whose service `make(context)` constructs.
template <class Make>
ServiceRegistration service(std::string_view key, Make make) {
  return {key, [make](const ServiceContext& context) -> std::shared_ptr<bridge::CommandService> {
            return make(context);
          }};
}

}  // namespace

std::vector<ServiceRegistration> command_services() {
  using Context = const ServiceContext&;
  return {
      service(bridge::kShellCommandsKey,
              [](Context c) {
                return std::make_shared<bridge::DownloadCommandHandler>(c.downloads(),
                                                                        c.desktop.disk_queue);
              }),
      service("notification",
              [](Context c) {
                return std::make_shared<bridge::NotificationService>(
                    c.desktop.notifier, c.app.settings().identity.product_name, c.tasks);
              }),
      service("opener",
              [](Context c) { return opener_service(c.app.service<navigation::Opener>(kOpenerFeature)); }),
      service("deep-link",
              [](Context c) {
                return deep_link_service(c.app.service<navigation::DeepLinks>(kDeepLinkFeature));
              }),
      service("dialog", [](Context c) { return dialog_service(c.main_window); }),
      service("app", [](Context c) { return core_groups::app_group(c.core_groups()); }),
      service("event", [](Context c) { return core_groups::event_group(c.core_groups()); }),
      service("image", [](Context c) { return core_groups::image_group(c.core_groups()); }),
      service("menu", [](Context c) { return core_groups::menu_group(c.core_groups()); }),
      service("path", [](Context c) { return core_groups::path_group(c.core_groups()); }),
      service("resources", [](Context c) { return core_groups::resources_group(c.core_groups()); }),
      service("webview", [](Context c) { return core_groups::webview_group(c.core_groups()); }),
      service("window", [](Context c) { return core_groups::window_group(c.core_groups()); }),
      // The channel mechanism: the page side fetches what channels carry.
      service("__bridge",
              [](Context c) { return core_groups::channel_service(c.desktop.core_state.channels); }),
  };
}

}  // namespace corvane::app
