#include <memory>

#include "app/shell_parts.h"
#include "bridge/bridge_key.h"
#include "platform/bridge_transport.h"
#include "platform/local_scheme.h"
#include "platform/service_recovery_wiring.h"

namespace corvane::app {

namespace {

// The local origin of the built-in page (platform/local_scheme.h); the
// settings record, and so its asset table, lives for the whole run.
platform::WebViewInstaller local_origin(const AppHandle& app) {
  return [&app](const platform::WebViewSetup& setup) -> Result<void> {
    platform::register_local_scheme(setup.context, app.settings().assets);
    return {};
  };
}

// The page bridge's transport, with this start's key.
platform::WebViewInstaller page_bridge(std::shared_ptr<bridge::Bridge> page_bridge) {
  return [page_bridge = std::move(page_bridge)](const platform::WebViewSetup& setup) -> Result<void> {
    auto key = bridge::BridgeKey::generate();
    if (!key) return fail(key.error());
    platform::BridgeServices services{
        page_bridge, std::make_shared<const bridge::BridgeKey>(std::move(key).value())};
    return platform::install_bridge(setup, services);
  };
}

// The failure page and retries when the service cannot be shown.
platform::WebViewInstaller service_recovery(const AppHandle& app) {
  return [&app](const platform::WebViewSetup& setup) {
    return platform::install_service_recovery(setup, app.settings().service);
  };
}

}  // namespace

// Register here, in order, what must be on the web view before its first
// load (the local-origin scheme of built-in pages, the bridge's scheme, the
// recovery from load failures and web-process ends).
std::vector<platform::WebViewInstaller> web_view_installers(const AppHandle& app,
                                                             std::shared_ptr<bridge::Bridge> bridge) {
  return {local_origin(app), page_bridge(std::move(bridge)), service_recovery(app)};
}

}  // namespace corvane::app
