// The bridge's command services, one line each. A new command group is a
// service class (constructed from what it needs of the context) and a line
// here; its commands reach it once the permission set grants them.

#include "app/group_services.h"
#include "app/shell_parts.h"
#include "bridge/download_command_handler.h"
#include "bridge/notification_service.h"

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
  };
}

}  // namespace corvane::app
