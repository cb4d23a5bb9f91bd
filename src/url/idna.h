#pragma once

// Domain to ASCII for the host parser: UTS #46 processing through ICU with
// the options web addresses use (non-transitional, no STD3 rules, no hyphen
// or DNS length checks, bidi and joiner checks on).

#include <optional>
#include <string>
#include <string_view>

namespace corvane::url::detail {

// `domain` is valid UTF-8. Returns the lower-case ASCII domain, or nothing
// when it is not a valid domain (including an empty result or one holding
// a forbidden domain code point).
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace corvane::url::detail
