#include <nlohmann/json.hpp>

#include "app/shell_parts.h"

namespace corvane::app {

// Announces the links as the deep-link event. The deep-link feature's record
// of current links is kept by the sign-in code once it is wired in here.
void deliver_deep_links(const AppHandle& app, const std::vector<std::string>& links) {
  const nlohmann::json payload = links;
  app.events().emit(kDeepLinkEvent,
                    payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Placeholder: the listener that leads the main window to the sign-in return page.
EventBus::Listener sign_in_listener(AppHandle app) {
  return [app = std::move(app)](std::string_view) {};
}

}  // namespace corvane::app
