/*
 * Turns a request body into a Payload by its content type: JSON bodies keep their text as the
 * argument JSON, octet-stream bodies are kept as raw bytes with no JSON text, and framed argument
 * bodies are split with FrameReader into the trailing JSON text and byte members whose key and
 * content views point into the owned body. from_body checks every length against what is left
 * before slicing, and refuses a truncated body or a repeated key.
 */
#include "bridge/payload.h"

#include <algorithm>
#include <cctype>

namespace corvane::bridge {
namespace {

// The media type without parameters, lower-cased ("Application/JSON; charset=utf-8").
std::string media_type(std::string_view content_type) {
  // Parameters after the first ';' are dropped, then surrounding white space, so "
  // Application/JSON ; charset=utf-8" becomes "application/json".
  const auto end = content_type.find(';');
  std::string_view type = content_type.substr(0, end);
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) {
    type.remove_suffix(1);
  }
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.front()))) {
    type.remove_prefix(1);
  }
  std::string lowered(type);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// Reads the framed body of an argument object with byte members.
class FrameReader {
 public:
  explicit FrameReader(std::span<const std::uint8_t> body) : rest_(body) {}

  bool done() const { return rest_.empty(); }

  // A little-endian u32, or false when the body ends too early.
  bool u32(std::uint32_t& out) {
    // The bytes 01 02 00 00 give 0x0201, which is 513.
    if (rest_.size() < 4) {
      return false;
    }
    out = static_cast<std::uint32_t>(rest_[0]) | static_cast<std::uint32_t>(rest_[1]) << 8 |
          static_cast<std::uint32_t>(rest_[2]) << 16 | static_cast<std::uint32_t>(rest_[3]) << 24;
    rest_ = rest_.subspan(4);
    return true;
  }

  // A u32-length-prefixed piece, or false when the body ends too early.
  bool piece(std::span<const std::uint8_t>& out) {
    std::uint32_t length = 0;
    // The length is compared with what is left before slicing, so a claimed length past the end
    // fails instead of slicing beyond the body.
    if (!u32(length) || rest_.size() < length) {
      return false;
    }
    out = rest_.first(length);
    rest_ = rest_.subspan(length);
    return true;
  }

 private:
  std::span<const std::uint8_t> rest_;
};

std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// body_ is declared before json_text_, so the view is taken from the buffer after it has been
// moved in.
Payload::Payload(ByteBuffer body) : body_(std::move(body)), json_text_(body_.text()) {}

Payload::Payload() : Payload(ByteBuffer::copy_of(std::string_view("{}"))) {}

Payload Payload::json(std::string_view text) { return Payload(ByteBuffer::copy_of(text)); }

Payload Payload::json(ByteBuffer text) { return Payload(std::move(text)); }

Payload Payload::raw_bytes(ByteBuffer bytes) {
  Payload payload = json(std::move(bytes));
  payload.raw_bytes_ = true;
  // A raw byte body has no JSON text; only bytes() serves it.
  payload.json_text_ = {};
  return payload;
}

Result<Payload> Payload::from_body(std::string_view content_type, ByteBuffer body) {
  const std::string type = media_type(content_type);
  if (type == kJsonContentType) {
    return json(std::move(body));
  }
  if (type == kBytesContentType) {
    return raw_bytes(std::move(body));
  }
  if (type != kArgsWithBytesContentType) {
    return fail("unsupported payload type \"" + std::string(content_type) + "\"");
  }
  Payload payload = json(std::move(body));
  FrameReader header(payload.body_.bytes());
  std::uint32_t json_length = 0;
  if (!header.u32(json_length)) {
    return fail("truncated payload");
  }
  // The first four bytes are n. A body of 02 00 00 00 followed by {} gives a rest of 2 bytes, the
  // JSON text {} and no byte members.
  const std::span<const std::uint8_t> rest = payload.body_.bytes().subspan(4);
  if (rest.size() < json_length) {
    return fail("truncated payload");
  }
  payload.json_text_ = as_text(rest.last(json_length));
  // Everything before the JSON text must consist of whole key and content pieces.
  FrameReader reader(rest.first(rest.size() - json_length));
  while (!reader.done()) {
    std::span<const std::uint8_t> key;
    std::span<const std::uint8_t> content;
    if (!reader.piece(key) || !reader.piece(content)) {
      return fail("truncated payload");
    }
    // Each key is compared with all earlier ones, so the cost grows with the square of the member
    // count.
    if (payload.byte_member(as_text(key)) != nullptr) {
      return fail("byte member \"" + std::string(as_text(key)) + "\" given twice");
    }
    payload.byte_members_.push_back({std::string(as_text(key)), content});
  }
  return payload;
}

const Payload::ByteMember* Payload::byte_member(std::string_view key) const {
  for (const ByteMember& member : byte_members_) {
    if (member.key == key) {
      return &member;
    }
  }
  return nullptr;
}

}  // namespace corvane::bridge
