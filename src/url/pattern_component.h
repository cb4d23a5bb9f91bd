#pragma once

// One compiled component of a URL pattern (protocol, hostname, pathname, ...):
// its normalised pattern string, its regular expression and group names.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "url/pattern_parser.h"
#include "url/pattern_regexp.h"

namespace corvane::url::pattern {

struct Component {
  std::string pattern_string;
  CompiledRegexp regexp;
  std::vector<std::string> group_names;
  bool has_regexp_groups = false;
};

Result<Component> compile_component(std::string_view input, const EncodingCallback& encode,
                                    const Options& options);

// True when the component matches one of the special schemes (http, https,
// ws, wss, ftp, file), which decides how the pathname is treated.
bool protocol_component_matches_special_scheme(const Component& protocol);

}  // namespace corvane::url::pattern
