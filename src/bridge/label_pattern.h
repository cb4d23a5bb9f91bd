#pragma once

#include <string_view>

namespace corvane::bridge {

// True when `label` matches the shell-style wildcard `pattern` as a whole
// (`*`, `?`, bracketed classes, backslash escapes), case-sensitively.
bool label_matches(std::string_view pattern, std::string_view label);

}  // namespace corvane::bridge
