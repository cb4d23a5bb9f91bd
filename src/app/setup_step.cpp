#include <cstdio>
#include <cstdlib>

#include "app/shell_parts.h"

namespace corvane::app {
namespace {

// A feature the step relies on is registered by start-up itself: missing, it
// is a programming error, not something a user or a page can cause.
void require_feature(const AppHandle& app, const char* name) {
  if (app.has_feature(name)) return;
  std::fprintf(stderr, "feature %s is not registered\n", name);
  std::abort();
}

}  // namespace

SetupStep shell_setup_step() {
  return [](const AppHandle& app) -> Result<void> {
    require_feature(app, kNotificationFeature);
    AppHandle listener_handle = app;
    require_feature(app, kDeepLinkFeature);
    app.events().listen(std::string(kDeepLinkEvent), sign_in_listener(std::move(listener_handle)));
    return {};
  };
}

}  // namespace corvane::app
