#pragma once

// The messages the page sees when a page command argument does not fit
// (decoded by bridge/arguments.h):
//   invalid args `<key>` for command `<command>`: <reason>
// where the reason is one of
//   command <command> expected a value for key <key> but the IPC call used a bytes payload
//   command <command> missing required key <key>
//   invalid type: <what was found>, expected <what was wanted>
//   invalid value: <what was found>, expected <what was wanted>

#include <string>
#include <string_view>

namespace corvane::bridge {

// "invalid args `{key}` for command `{command}`: {reason}"
std::string invalid_args_message(std::string_view key, std::string_view command,
                                 std::string_view reason);

// A number as the decoder's messages write a floating point value: shortest
// round-trip digits, never an exponent, always a decimal point ("1.0", "1e21"
// as "1000000000000000000000.0").
std::string float_text(double value);

// A text quoted and escaped as the decoder's messages show strings.
std::string quoted_text(std::string_view text);

}  // namespace corvane::bridge
