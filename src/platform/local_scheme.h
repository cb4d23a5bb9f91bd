#pragma once

// The local origin: the shell's built-in assets served under
// "corvane-app://localhost/", a scheme registered as secure so that pages on
// the https service may navigate to it without mixed-content blocks.
//
// Main thread only.

#include <webkit/webkit.h>

#include "settings/assets.h"

namespace corvane::platform {

inline constexpr const char* kLocalScheme = "corvane-app";
inline constexpr const char* kLocalHost = "localhost";

// Registers the scheme on `context`; call before the first load. `assets`
// must outlive the context (the settings record lives for the whole run).
void register_local_scheme(WebKitWebContext* context, const settings::AssetTable& assets);

}  // namespace corvane::platform
