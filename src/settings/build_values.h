#pragma once

// The deployment values fixed when a shell program is built (CMake cache
// variables CORVANE_SERVICE_HOST, CORVANE_SERVICE_PORT, CORVANE_APP_ID and
// CORVANE_DEV_CERTIFICATE). They are not part of the settings library: each
// program links its own generated translation unit that defines
// `compiled_build_values()`, so one build tree can produce several programs
// with different values (the shell, its test build, ...). See
// corvane_add_shell_program() in src/app/CMakeLists.txt.

#include <optional>
#include <span>
#include <string>
#include <cstdint>

#include "settings/assets.h"

namespace corvane::settings {

struct BuildValues {
  std::string service_host;
  // A non-default HTTPS port of the service; empty means 443.
  std::string service_port;
  std::string app_id;
  // Content of a PEM certificate trusted for the service host only; empty in
  // a release.
  std::string dev_certificate_pem;
  // Local pages compiled into this program only, beside dist/ (test builds
  // carry the pages their end-to-end cases run in); empty in a release.
  std::span<const StoredAsset> extra_assets;
};

// Defined by the program's generated translation unit.
const BuildValues& compiled_build_values();

}  // namespace corvane::settings
