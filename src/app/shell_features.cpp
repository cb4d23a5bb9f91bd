#include "app/shell_parts.h"

namespace corvane::app {
namespace {

Feature named(const char* name) {
  Feature feature;
  feature.name = name;
  return feature;
}

}  // namespace

std::vector<Feature> shell_features(const settings::BuildValues& values) {
  std::vector<Feature> features;

  features.push_back(named(kOpenerFeature));

  features.push_back(named(kDeepLinkFeature));
  features.push_back(named(kNotificationFeature));
  features.push_back(named(kDialogFeature));

  // The navigation feature. Placeholder record until the navigation hook is
  // wired in: navigation::external_links_plugin(opener, host).
  (void)values;
  features.push_back(named("corvane-external-links"));

  return features;
}

}  // namespace corvane::app
