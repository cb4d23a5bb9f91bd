#pragma once

// UTF-8 helpers for the texts the download store handles: names from the
// page, the preference file's content and paths from the file system.

#include <string>
#include <string_view>

namespace corvane::downloads {

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` with every ill-formed sequence replaced by U+FFFD, one replacement
// per maximal ill-formed subpart (the Unicode standard's recommended practice).
std::string to_utf8_lossy(std::string_view bytes);

// True for the characters with the Unicode White_Space property.
bool is_unicode_white_space(char32_t code_point);

// `text` without Unicode white space at either end. Ill-formed bytes are
// never white space, so they stay.
std::string_view trim_unicode_white_space(std::string_view text);

}  // namespace corvane::downloads
