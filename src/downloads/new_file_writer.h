#pragma once

// Writes bytes as a new file under a free name, never over an existing entry
// and never visible half-written: the bytes go to a temporary file in the
// same folder, which is linked under its final name only once complete.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "downloads/file_write_hooks.h"

namespace corvane::downloads {

// Saves `bytes` in `folder` under `name`, or under the first free numbered
// name ("name (1).ext", "name (2).ext", ...) when it is taken; a name that
// another program takes at the same moment makes it go on to the next
// number. Returns the final name, or the system's error text; on failure
// nothing is left in the folder.
Result<std::string> write_new_file(std::string_view folder, std::string_view name,
                                   std::span<const std::uint8_t> bytes,
                                   const FileWriteHooks& hooks = {});

}  // namespace corvane::downloads
