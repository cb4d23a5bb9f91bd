#pragma once

// The payload of a page command call: a JSON value (normally the argument
// object), or a raw byte body. Byte members of the argument object may travel
// beside the JSON text as raw bytes; argument decoding presents them exactly
// as the JSON array of their byte values that they stand for.
//
// Request bodies, by the request's content type:
//   application/json            the JSON text
//   application/octet-stream    a raw byte body
//   application/x-corvane-args  a JSON text with byte members beside it:
//       u32 n; for each byte member: u32 k, k bytes of key (UTF-8),
//       u32 m, m bytes of content; then the last n bytes of the body: the JSON
//       text of the argument object without its byte members.
//     Every u32 is little-endian. A key given twice is refused. The JSON text
//     comes last so that it ends where the buffer's zeroed padding begins.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/byte_buffer.h"
#include "common/result.h"

namespace corvane::bridge {

inline constexpr std::string_view kJsonContentType = "application/json";
inline constexpr std::string_view kBytesContentType = "application/octet-stream";
inline constexpr std::string_view kArgsWithBytesContentType = "application/x-corvane-args";

class Payload {
 public:
  struct ByteMember {
    std::string key;
    std::span<const std::uint8_t> content;  // inside the body
  };

  // An empty argument object.
  Payload();
  static Payload json(std::string_view text);
  static Payload json(ByteBuffer text);
  static Payload raw_bytes(ByteBuffer bytes);
  // Reads a request body in one of the formats above.
  static Result<Payload> from_body(std::string_view content_type, ByteBuffer body);

  bool is_raw_bytes() const { return raw_bytes_; }
  // The raw byte body (raw byte payloads only).
  std::span<const std::uint8_t> bytes() const { return body_.bytes(); }
  // JSON text, followed by at least ByteBuffer::kPadding readable bytes.
  std::string_view json_text() const { return json_text_; }
  // The byte member named `key`, or nullptr.
  const ByteMember* byte_member(std::string_view key) const;

 private:
  explicit Payload(ByteBuffer body);

  ByteBuffer body_;
  bool raw_bytes_ = false;
  std::string_view json_text_;
  std::vector<ByteMember> byte_members_;
};

}  // namespace corvane::bridge
