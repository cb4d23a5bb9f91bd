#pragma once

// The page-script API: six scripts injected, in this order, into every frame
// before the page's own scripts: the core (which defines the global object
// `corvane` with its section `core`), then the deep-link, dialog, log,
// notification and opener sections. The sources live in src/bridge/js/.
//
// The page shims (src/bridge/js/shims/) turn standard web interfaces into
// command calls through that object, so they run after it: the core groups'
// shims (print, drag regions) come with the API; the features' shims
// (notification, dialog, link clicks) are the features' page scripts.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge_key.h"

namespace corvane::bridge {

struct PageScriptSource {
  std::string_view name;    // file name under js/
  std::string_view source;  // the file's text
};

// The six sources in injection order. The first is a function expression that
// takes the transport configuration.
std::span<const PageScriptSource> page_script_sources();

// The shims, by file name under js/shims/: notification.js, dialog.js,
// link_click.js, print.js, drag_region.js.
std::span<const PageScriptSource> page_shim_sources();
// The shim `name`; empty when there is none of that name.
std::string_view page_shim(std::string_view name);

// The scripts ready to inject: the six of the API, the core one bound to
// this start's key, then the core groups' shims (print.js, drag_region.js).
std::vector<std::string> page_scripts(const BridgeKey& key);

}  // namespace corvane::bridge
