#include <memory>

#include "app/shell_parts.h"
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

  // The opener's service hands addresses to the desktop (navigation::Opener).
  auto opener = std::make_shared<platform::DesktopOpener>();
  Feature opener_feature = named(kOpenerFeature);
  opener_feature.service = std::shared_ptr<navigation::Opener>(opener);
  features.push_back(std::move(opener_feature));

  // The deep-link feature's service is its record of current links
  // (navigation::DeepLinks), empty until the desktop hands over a link.
  Feature deep_link = named(kDeepLinkFeature);
  deep_link.service = std::make_shared<navigation::DeepLinks>();
  features.push_back(std::move(deep_link));

  features.push_back(named(kNotificationFeature));
  features.push_back(named(kDialogFeature));

  // The navigation feature "corvane-external-links".
  features.push_back(navigation::external_links_plugin(opener, canonical_service_host(values)));

  return features;
}

}  // namespace corvane::app
