#pragma once

// The page-script API: six scripts injected, in this order, into every frame
// before the page's own scripts: the core (which defines the global object
// `corvane` with its section `core`), then the deep-link, dialog, log,
// notification and opener sections. The sources live in src/bridge/js/.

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

// The six scripts ready to inject, the core one bound to this start's key.
std::vector<std::string> page_scripts(const BridgeKey& key);

}  // namespace corvane::bridge
