/*
 * Turns a deep-link event into a visit to the service's sign-in return page in the main window.
 * first_link_of validates the JSON payload and takes its first link, sign_in_return_address builds
 * the return address from that link's query, and handle_sign_in_event navigates and focuses the
 * window. sign_in_listener wraps the handler for the event bus.
 */
#include "navigation/sign_in_return.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "navigation/deep_links.h"

namespace corvane::navigation {

std::string sign_in_return_address(const settings::Service& service, std::string_view query) {
  std::string path_and_query(kSignInReturnPath);
  path_and_query += '?';
  path_and_query += query;
  return service.address(path_and_query);
}

std::optional<url::Url> first_link_of(std::string_view payload_json) {
  // Without exceptions, malformed JSON yields a discarded value, which fails is_array below.
  const auto payload = nlohmann::json::parse(payload_json, nullptr, /*allow_exceptions=*/false);
  if (!payload.is_array() || payload.empty()) return std::nullopt;
  std::optional<url::Url> first;
  for (const auto& element : payload) {
    if (!element.is_string()) return std::nullopt;
    auto link = url::parse(element.get_ref<const std::string&>());
    if (!link) return std::nullopt;
    if (!first) first = std::move(link);
  }
  return first;
}

void handle_sign_in_event(std::string_view payload_json, const settings::Service& service,
                          WindowControl& windows) {
  const auto link = first_link_of(payload_json);
  if (!link) return;
  // A link without a query still yields an address ending in "?".
  const std::string address = sign_in_return_address(service, link->query.value_or(""));
  if (!windows.has_web_view(kMainWindowLabel)) return;
  // An address that does not parse skips the navigation, but the window is still focused.
  if (const auto target = url::parse(address)) {
    (void)windows.navigate(kMainWindowLabel, *target);
  }
  (void)windows.focus(kMainWindowLabel);
}

EventBus::Listener sign_in_listener(AppHandle app, settings::Service service) {
  return [app = std::move(app), service = std::move(service)](std::string_view payload) {
    handle_sign_in_event(payload, service, app.windows());
  };
}

}  // namespace corvane::navigation
