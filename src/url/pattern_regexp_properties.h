#pragma once

// Unicode property escapes (\p{...}) of script regular expressions, checked
// against the names the script language accepts and written as PCRE2 knows
// them.

#include <optional>
#include <string>

namespace corvane::url::pattern {

// "\p{Name}": a general category (short or long name) or a binary property.
std::optional<std::string> pcre2_property(const std::string& name);
// "\p{Name=Value}": General_Category, Script or Script_Extensions.
std::optional<std::string> pcre2_property(const std::string& name, const std::string& value);

}  // namespace corvane::url::pattern
