#pragma once

// The page bridge's transport on WebKitGTK: the "corvane-ipc" URI scheme that
// the page-script API calls with `fetch` POST (see bridge/transport.h), and the
// six page-script API user scripts.
//
// For each request, in order: the Origin header (absent or "null": refused at
// once, before anything else), the method (POST only), the per-start key
// (missing or wrong: one line on stderr, refused at once), the command name
// from the path, the calling web view's labels, the bridge's permission check
// (refused: answered at once); then the announced length against the body
// bound (bridge/transport.h); a clearance request is answered here; only
// then is the body read, asynchronously and
// within the bound, decoded, and the call handed to the bridge for routing.
// A refused call's body is closed unread. Every request is finished exactly
// once, with Access-Control-Allow-Origin set to the caller's origin.

#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "bridge/bridge.h"
#include "bridge/bridge_key.h"
#include "common/result.h"
#include "platform/main_window.h"

namespace corvane::platform {

// What the transport serves. The web context keeps them for as long as it lives.
struct BridgeServices {
  std::shared_ptr<bridge::Bridge> bridge;
  std::shared_ptr<const bridge::BridgeKey> key;
};

// Installs the page bridge on a web view before its first load: registers
// the scheme on the web view's context (once per context, as secure and
// CORS-enabled), labels the web view for the permission check, and adds the
// page-script API (all frames, at document start). The shell calls it for
// the main window's web view; calls from web views that were not installed
// carry no labels and are refused by the permission check.
// Main thread only; replies may be sent from any thread and are finished on
// the main loop.
Result<void> install_bridge(const WebViewSetup& setup, const BridgeServices& services,
                            std::string window_label = "main", std::string webview_label = "main");

}  // namespace corvane::platform
