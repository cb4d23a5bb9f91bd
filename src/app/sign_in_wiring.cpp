#include "app/shell_parts.h"
#include "navigation/deep_links.h"
#include "navigation/sign_in_return.h"

namespace corvane::app {

// The deep-link feature announces the links, then records them as
// the current links (navigation::DeepLinks).
void deliver_deep_links(const AppHandle& app, const std::vector<std::string>& links) {
  if (const auto record = app.service<navigation::DeepLinks>(kDeepLinkFeature)) {
    record->deliver(app.events(), links);
  }
}

// Leads the main window to the service's return page with the first
// link's query, then brings it to the front (navigation::sign_in_listener).
EventBus::Listener sign_in_listener(AppHandle app) {
  settings::Service service = app.settings().service;
  return navigation::sign_in_listener(std::move(app), std::move(service));
}

}  // namespace corvane::app
