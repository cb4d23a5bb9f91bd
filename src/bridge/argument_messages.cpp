/*
 * Builds the text of argument-decoding failures that the page sees. It puts the fixed "invalid
 * args" frame around a reason, writes floating point numbers in full decimal form, and quotes
 * strings with escapes, so a reason can show exactly the value it found.
 */
#include "bridge/argument_messages.h"

#include <charconv>
#include <cstdio>

namespace corvane::bridge {

std::string invalid_args_message(std::string_view key, std::string_view command,
                                 std::string_view reason) {
  std::string message = "invalid args `";
  message.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return message;
}

// Rewrites the scientific form from std::to_chars as plain decimal: the mantissa's digits without
// the point, then a point placed exponent + 1 digits in. For example, 1.25e+02 gives digits 125
// and point 3, so "125.0"; 1e-03 gives point -2, so "0.001"; 1.5e+00 gives point 1, so "1.5".
std::string float_text(double value) {
  // Shortest round-trip digits in scientific form, e.g. "-1.25e+02".
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (error != std::errc()) {
    return "NaN";
  }
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  // Infinities and NaN have no digits to place, so they pass through as std::to_chars writes them.
  if (text == "inf" || text == "-inf" || text.find("nan") != std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  if (text.front() == '-') {
    out = "-";
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e)) {
    if (c != '.') {
      digits += c;
    }
  }
  int exponent = 0;
  // std::from_chars accepts a leading '-' but not '+', so a '+' after the 'e' is stepped over.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  // The decimal point goes after `point` digits.
  const int point = exponent + 1;
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string quoted_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char escaped[12];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace corvane::bridge
