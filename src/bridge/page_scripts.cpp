/*
 * Assembles the scripts to inject: every API source in order, with the first turned into a call
 * that receives the transport configuration, then the print and drag-region shims looked up by
 * name.
 */
#include "bridge/page_scripts.h"

#include <nlohmann/json.hpp>

#include "bridge/transport.h"

namespace corvane::bridge {

// A linear search by exact name; an unknown name gives an empty view.
std::string_view page_shim(std::string_view name) {
  for (const PageScriptSource& shim : page_shim_sources()) {
    if (shim.name == name) return shim.source;
  }
  return {};
}

std::vector<std::string> page_scripts(const BridgeKey& key) {
  std::vector<std::string> scripts;
  for (const PageScriptSource& script : page_script_sources()) {
    scripts.emplace_back(script.source);
  }
  // The configuration goes in as a JSON value, so no text of it can change
  // what the script does.
  const nlohmann::json config = {
      {"endpoint", std::string(kTransportBase)},
      {"keyHeader", std::string(kKeyHeader)},
      {"lengthHeader", std::string(kBodyLengthHeader)},
      {"clearanceHeader", std::string(kClearanceHeader)},
      {"clearanceFrom", kClearanceFrom},
      {"documentSchemeHeader", std::string(kDocumentSchemeHeader)},
      {"key", key.text()},
  };
  // front() needs at least one source; the result reads (source\n)({...});\n, which calls the
  // function expression once with the configuration object.
  scripts.front() = "(" + scripts.front() + "\n)(" + config.dump() + ");\n";
  for (const std::string_view shim : {"print.js", "drag_region.js"}) {
    scripts.emplace_back(page_shim(shim));
  }
  return scripts;
}

}  // namespace corvane::bridge
