#pragma once

// Byte classification and UTF-8 helpers shared by the URL parser and the
// host parser. Internal to the URL library.

#include <string>
#include <string_view>

namespace corvane::url::detail {

constexpr bool is_ascii_alpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alphanumeric(unsigned char c) {
  return is_ascii_alpha(c) || is_ascii_digit(c);
}
constexpr bool is_ascii_hex_digit(unsigned char c) {
  return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
constexpr char to_ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}
constexpr int hex_value(unsigned char c) {
  if (is_ascii_digit(c)) {
    return c - '0';
  }
  return (c | 0x20) - 'a' + 10;
}
// C0 control or space: the bytes trimmed from both ends of a parsed address.
constexpr bool is_c0_control_or_space(unsigned char c) { return c <= 0x20; }
constexpr bool is_tab_or_newline(unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Two bytes forming a drive letter such as "C:" or "c|".
constexpr bool is_windows_drive_letter(std::string_view s, bool normalized_only = false) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || (!normalized_only && s[1] == '|'));
}
// "C:" alone or followed by one of / \ ? #.
constexpr bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) {
    return false;
  }
  if (s.size() == 2) {
    return true;
  }
  char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

constexpr bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

// True when `s` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool is_valid_utf8(std::string_view s);
// `s` with every ill-formed sequence replaced by U+FFFD, as a decoder does.
std::string to_valid_utf8(std::string_view s);

}  // namespace corvane::url::detail
