#pragma once

// Patterns of the permission set: a constructor string whose open-ended
// components are widened before compiling, so that "https://host" and
// "https://host/" cover every page of the host.

#include <string_view>

#include "common/result.h"
#include "url/url_pattern.h"
#include "url/url_pattern_init.h"

namespace corvane::url {

// A search or hash that is missing or empty becomes "*"; a pathname that is
// missing, empty or exactly "/" becomes "*". Other components stay as written.
UrlPatternInit widen_pattern_init(UrlPatternInit init);

// Parses `constructor_string` (absolute: it must name a protocol), widens it
// and compiles it. Matching stays case-sensitive.
Result<UrlPattern> compile_widened_pattern(std::string_view constructor_string);

}  // namespace corvane::url
