#pragma once

// application/x-www-form-urlencoded: the name/value list a query holds, as
// URLSearchParams reads and writes it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::url {

using FormEntries = std::vector<std::pair<std::string, std::string>>;

// Splits on '&' (skipping empty pieces) and the first '=', turns '+' into
// a space and percent-decodes; ill-formed UTF-8 becomes U+FFFD.
FormEntries parse_form_urlencoded(std::string_view input);

// "name=value&..." with the form set, a space written as '+'.
std::string serialize_form_urlencoded(const FormEntries& entries);

}  // namespace corvane::url
