#pragma once

// Takes the named arguments of a page command call out of its payload, with
// the messages the page sees when one does not fit:
//   invalid args `<key>` for command `<command>`: <reason>
// where the reason is one of
//   command <command> expected a value for key <key> but the IPC call used a bytes payload
//   command <command> missing required key <key>
//   invalid type: <what was found>, expected <what was wanted>
//   invalid value: <what was found>, expected <what was wanted>

#include <cstdint>
#include <memory>
#include <optional>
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
  explicit ByteArgument(std::span<const std::uint8_t> view) : view_(view) {}
  explicit ByteArgument(std::vector<std::uint8_t> decoded)
      : decoded_(std::move(decoded)), view_(decoded_) {}
  ByteArgument(ByteArgument&& other) noexcept = default;  // vector moves keep their buffer
  ByteArgument& operator=(ByteArgument&&) = delete;

  std::span<const std::uint8_t> bytes() const { return view_; }

 private:
  std::vector<std::uint8_t> decoded_;
  std::span<const std::uint8_t> view_;
};

class ArgumentReader {
 public:
  ArgumentReader(const Payload& payload, std::string_view command);
  ~ArgumentReader();
  ArgumentReader(const ArgumentReader&) = delete;
  ArgumentReader& operator=(const ArgumentReader&) = delete;

  // A JSON string.
  Result<std::string> string(std::string_view key);
  // A JSON array of integers 0 to 255, or a byte member of the payload.
  Result<ByteArgument> bytes(std::string_view key);

 private:
  struct Parsed;
  Failure failure(std::string_view key, std::string_view reason) const;
  std::string bytes_payload_reason(std::string_view key) const;
  // Positions the parsed document on the member `key`; the reason when there
  // is no such member or the JSON text is broken.
  std::optional<std::string> find(std::string_view key);

  const Payload& payload_;
  std::string command_;
  std::unique_ptr<Parsed> parsed_;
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
