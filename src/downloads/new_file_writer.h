#pragma once

// Writes bytes as a new file under a free name, never over an existing entry
// and never visible half-written: the bytes go to a temporary file in the
// same folder, which is linked under its final name only once complete. The
// same last step serves a file that another component writes over time into
// a hidden temporary file made here.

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

// Creates an empty hidden file in `folder` (".download.<random>.tmp", made
// exclusively, 0666 less the umask) for content that arrives over time, and
// returns its name. Fails with the system's error text.
Result<std::string> create_temporary_file(std::string_view folder);

// Gives the complete file `temporary_name` in `folder` the name `name`, or
// the first free numbered one, exactly as `write_new_file` names its files:
// never over an existing entry, going on to the next number when another
// program takes a name meanwhile. The temporary name is gone afterwards,
// whether this succeeds or fails. Returns the final name, or the system's
// error text.
Result<std::string> name_complete_file(std::string_view folder, std::string_view temporary_name,
                                       std::string_view name, const FileWriteHooks& hooks = {});

}  // namespace corvane::downloads
