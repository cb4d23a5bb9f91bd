#pragma once

// The sign-in return: when the system browser finishes a desktop sign-in it
// opens a link of the shell's scheme, and the main window is led to the
// service's return page with that link's query, then brought to the front.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/app_handle.h"
#include "common/event_bus.h"
#include "common/names.h"
#include "common/result.h"
#include "settings/settings.h"
#include "url/url.h"

namespace corvane::navigation {

inline constexpr std::string_view kSignInReturnPath = "/desktop-auth-return";

// "https://" host [":" port] "/desktop-auth-return?" query. The "?" is always
// there; the query is carried over exactly as given.
std::string sign_in_return_address(const settings::Service& service, std::string_view query);

// The first link of a deep-link event, when its payload is a non-empty JSON
// array whose every element is a text that parses as an absolute URL.
std::optional<url::Url> first_link_of(std::string_view payload_json);

// Handles one deep-link event: leads the window labelled "main" to the return
// address made from the first link's query, then gives that window the focus
// (the window control leaves a minimised or hidden window as it is). Every
// failure ends the handling silently. Main thread (window operations).
void handle_sign_in_event(std::string_view payload_json, const settings::Service& service,
                          WindowControl& windows);

// The sign-in listener, to be registered for "deep-link://new-url"; it keeps
// its own copy of the application handle.
EventBus::Listener sign_in_listener(AppHandle app, settings::Service service);

}  // namespace corvane::navigation
