#pragma once

// Splits a pattern written as one address-like string
// ("https://*.example.com/books/:id?q=*") into its components.

#include <string_view>

#include "common/result.h"
#include "url/url_pattern_init.h"

namespace corvane::url::pattern {

// Components the string does not mention stay absent; later components
// after an earlier one default as the standard shorthand rules say (a
// hostname without port gets port "").
Result<UrlPatternInit> parse_constructor_string(std::string_view input);

}  // namespace corvane::url::pattern
