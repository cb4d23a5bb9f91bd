#include <memory>

#include "app/shell_parts.h"
#include "bridge/page_scripts.h"
#include "navigation/deep_links.h"
#include "navigation/external_links.h"
#include "platform/opener.h"
#include "settings/settings.h"

namespace corvane::app {
namespace {

Feature named(const char* name) {
  Feature feature;
  feature.name = name;
  return feature;
}

// A feature's page shim (bridge/js/shims/), injected after the page-script API.
std::string shim(std::string_view name) { return std::string(bridge::page_shim(name)); }

// The service host as the URL parser serialises it, which is how the
// navigation hook sees hosts. A host that does not parse fails start-up later,
// when the settings record is built.
std::string canonical_service_host(const settings::BuildValues& values) {
  const Result<settings::Service> service = settings::service_of(values);
  return service ? service->host : values.service_host;
}

}  // namespace

std::vector<Feature> shell_features(const settings::BuildValues& values) {
  std::vector<Feature> features;

  // The opener's service hands addresses to the desktop (navigation::Opener);
  // its shim sends links meant for a new window there.
  auto opener = std::make_shared<platform::DesktopOpener>();
  Feature opener_feature = named(kOpenerFeature);
  opener_feature.service = std::shared_ptr<navigation::Opener>(opener);
  opener_feature.page_script = shim("link_click.js");
  features.push_back(std::move(opener_feature));

  // The deep-link feature's service is its record of current links
  // (navigation::DeepLinks), empty until the desktop hands over a link.
  Feature deep_link = named(kDeepLinkFeature);
  deep_link.service = std::make_shared<navigation::DeepLinks>();
  features.push_back(std::move(deep_link));

  // The page's Notification, alert and confirm, through the bridge.
  Feature notification = named(kNotificationFeature);
  notification.page_script = shim("notification.js");
  features.push_back(std::move(notification));
  Feature dialog = named(kDialogFeature);
  dialog.page_script = shim("dialog.js");
  features.push_back(std::move(dialog));

  // The navigation feature "corvane-external-links".
  features.push_back(navigation::external_links_plugin(opener, canonical_service_host(values)));

  return features;
}

}  // namespace corvane::app
