#pragma once

// The shell's navigation feature: a navigation of the main window to the
// service's desktop sign-in page is refused in the window and the address is
// opened in the system browser instead. Every other navigation stays.

#include <memory>
#include <string>
#include <string_view>

#include "common/feature.h"
#include "navigation/opener.h"
#include "url/url.h"

namespace corvane::navigation {

inline constexpr std::string_view kExternalLinksFeatureName = "corvane-external-links";
inline constexpr std::string_view kSignInPath = "/desktop-auth";

// True when `target` is the sign-in page: host equal to `service_host` and the
// path, with every trailing "/" stripped, equal to "/desktop-auth", both byte
// for byte. Scheme, port, credentials, query and fragment are not looked at.
bool is_sign_in_page(const url::Url& target, std::string_view service_host);

// The navigation hook: true allows `target`. For the sign-in page it hands the
// whole address to `opener` (only for http and https: any other scheme would
// launch whatever handler the desktop has for it, with an address the page
// chose) and refuses, whatever the hand-over's outcome.
bool decide_navigation(const url::Url& target, std::string_view service_host, Opener& opener);

// The feature "corvane-external-links", whose only content is the hook above.
// `service_host` is the host of the service start address (the port does not
// matter to the hook).
Feature external_links_plugin(std::shared_ptr<Opener> opener, std::string service_host);

}  // namespace corvane::navigation
