#include <memory>

#include "app/shell_parts.h"
#include "bridge/bridge.h"
#include "bridge/bridge_key.h"
#include "platform/bridge_transport.h"
#include "platform/local_scheme.h"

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

// The page bridge: this start's key, the permission set for the service host,
// the page command handler and the features' group commands.
platform::WebViewInstaller page_bridge(const AppHandle& app, const Assembly& assembly) {
  return [&app, handler = assembly.command_handler,
          &features = assembly.features](const platform::WebViewSetup& setup) -> Result<void> {
    auto key = bridge::BridgeKey::generate();
    if (!key) return fail(key.error());
    const settings::Service& service = app.settings().service;
    auto permissions =
        bridge::PermissionSet::build(bridge::acl::resolved_acl(), service.authority());
    if (!permissions) return fail(permissions.error());
    auto page_bridge = std::make_shared<bridge::Bridge>(std::move(permissions).value(), handler);
    for (const Feature& feature : features) {
      if (feature.commands) page_bridge->register_group(feature.name, feature.commands);
    }
    platform::BridgeServices services{
        std::move(page_bridge), std::make_shared<const bridge::BridgeKey>(std::move(key).value())};
    return platform::install_bridge(setup, services);
  };
}

}  // namespace

// Register here, in order, what must be on the web view before its first
// load (the local-origin scheme of built-in pages, the bridge's scheme).
std::vector<platform::WebViewInstaller> web_view_installers(const AppHandle& app,
                                                             const Assembly& assembly) {
  return {local_origin(app), page_bridge(app, assembly)};
}

}  // namespace corvane::app
