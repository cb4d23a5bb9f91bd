/*
 * Decides whether the main window may navigate to an address by parsing it and asking each
 * feature's navigation hook.
 */
#include "platform/navigation_decision.h"

#include <optional>

#include "url/url.h"

namespace corvane::platform {

bool allow_navigation(std::string_view address, std::span<const Feature> features) {
  const std::optional<url::Url> target = url::parse(address);
  if (!target) return true;
  for (const Feature& feature : features) {
    // Features without a hook take no part.
    if (feature.navigation_hook && !feature.navigation_hook(*target)) return false;
  }
  return true;
}

}  // namespace corvane::platform
