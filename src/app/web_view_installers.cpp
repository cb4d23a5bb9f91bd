#include "app/shell_parts.h"

namespace corvane::app {

// Register here, in order, what must be on the web view before its first
// load (the local-origin scheme of built-in pages, the bridge's scheme).
std::vector<platform::WebViewInstaller> web_view_installers(const AppHandle&, const Assembly&) {
  return {};
}

}  // namespace corvane::app
