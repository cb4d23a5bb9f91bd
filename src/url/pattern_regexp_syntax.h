#pragma once

// Rewrites a regular expression written in the script language's syntax
// (unicode-sets mode, the "v" flag) into the PCRE2 syntax that matches the
// same strings. The rewrite validates as the script engine does: every
// construct the script grammar rejects fails here too, and PCRE2-only
// constructs ((?R), \H, possessive quantifiers, ...) are refused.

#include <string>
#include <string_view>

#include "common/result.h"

namespace corvane::url::pattern {

struct RegexpFlags {
  bool ignore_case = false;  // "i"
};

// Group numbering is preserved: the n-th capturing group of `source` is the
// n-th capturing group of the result.
Result<std::string> translate_script_regexp(std::string_view source, RegexpFlags flags);

}  // namespace corvane::url::pattern
