/*
 * Implements the sign-in hand-over as a navigation hook. The feature's lambda owns a shared Opener
 * and the host, and calls decide_navigation for each target, which allows everything but the
 * sign-in page.
 */
#include "navigation/external_links.h"

#include <utility>

namespace corvane::navigation {

namespace {

std::string_view without_trailing_slashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

bool is_web_scheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

bool is_sign_in_page(const url::Url& target, std::string_view service_host) {
  if (!target.host || *target.host != service_host) return false;
  // Kept in a string so the view returned below refers to live storage. "/desktop-auth//" compares
  // equal after stripping, while "/" becomes empty and does not.
  const std::string path = target.pathname();
  return without_trailing_slashes(path) == kSignInPath;
}

bool decide_navigation(const url::Url& target, std::string_view service_host, Opener& opener) {
  if (!is_sign_in_page(target, service_host)) return true;
  if (is_web_scheme(target.scheme)) {
    // A failed hand-over is dropped: the page stays where it was either way.
    (void)opener.open(target.href());
  }
  return false;
}

Feature external_links_plugin(std::shared_ptr<Opener> opener, std::string service_host) {
  Feature feature;
  feature.name = std::string(kExternalLinksFeatureName);
  feature.navigation_hook = [opener = std::move(opener),
                             host = std::move(service_host)](const url::Url& target) {
    return decide_navigation(target, host, *opener);
  };
  return feature;
}

}  // namespace corvane::navigation
