#pragma once

// Code point helpers for URL patterns. Pattern positions count code points
// (as the pattern syntax is defined over them), while the library's strings
// are UTF-8; these convert between the two.

#include <string>
#include <string_view>

namespace corvane::url::pattern {

// Decodes UTF-8; every invalid sequence becomes U+FFFD, as a browser reads it.
std::u32string decode_utf8(std::string_view input);

void append_utf8(std::string& out, char32_t code_point);
std::string encode_utf8(std::u32string_view input);

// True when `code_point` may appear in a group name such as ":name": the
// identifier start set for the first code point, the identifier part set
// for the others (as for script identifiers).
bool is_valid_name_code_point(char32_t code_point, bool first);

}  // namespace corvane::url::pattern
