#pragma once

// The pieces of page command arguments shared by their decoders
// (bridge/arguments.h): decoded byte sequences and the messages the page sees
// when an argument does not fit:
//   invalid args `<key>` for command `<command>`: <reason>
// where the reason is one of
//   command <command> expected a value for key <key> but the IPC call used a bytes payload
//   command <command> missing required key <key>
//   invalid type: <what was found>, expected <what was wanted>
//   invalid value: <what was found>, expected <what was wanted>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/payload.h"
#include "common/result.h"

namespace corvane::bridge {

// A decoded byte sequence: either a view of raw bytes in the payload or bytes
// decoded from a JSON array. Stays valid while the payload lives.
class ByteArgument {
 public:
  ByteArgument() = default;
  explicit ByteArgument(std::span<const std::uint8_t> view) : view_(view) {}
  explicit ByteArgument(std::vector<std::uint8_t> decoded)
      : decoded_(std::move(decoded)), view_(decoded_) {}
  // Vector moves keep their buffer, so the view stays valid; copies would not.
  ByteArgument(ByteArgument&& other) noexcept = default;
  ByteArgument& operator=(ByteArgument&& other) noexcept = default;

  std::span<const std::uint8_t> bytes() const { return view_; }

 private:
  std::vector<std::uint8_t> decoded_;
  std::span<const std::uint8_t> view_;
};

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
