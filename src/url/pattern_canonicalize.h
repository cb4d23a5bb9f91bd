#pragma once

// Canonicalisation of the fixed text of each URL pattern component, done by
// running the URL parser over a placeholder address from the component's
// state, so that a pattern's literal text is written as the parser would
// write an address (percent-encoding, IDNA, default ports, ...).

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace corvane::url::pattern {

Result<std::string> canonicalize_protocol(std::string_view value);
Result<std::string> canonicalize_username(std::string_view value);
Result<std::string> canonicalize_password(std::string_view value);
Result<std::string> canonicalize_hostname(std::string_view value);
Result<std::string> canonicalize_ipv6_hostname(std::string_view value);
Result<std::string> canonicalize_port(std::string_view value,
                                      std::optional<std::string_view> protocol = std::nullopt);
Result<std::string> canonicalize_pathname(std::string_view value);
Result<std::string> canonicalize_opaque_pathname(std::string_view value);
Result<std::string> canonicalize_search(std::string_view value);
Result<std::string> canonicalize_hash(std::string_view value);

}  // namespace corvane::url::pattern
