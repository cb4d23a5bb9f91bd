/*
 * Validates, repairs and trims UTF-8 byte strings. Each public function walks the bytes with
 * decode_at. decode_at yields either one code point with its byte length, or, for an ill-formed
 * sequence, the length of its maximal subpart, so every loop moves on at least one byte.
 * Validation stops at the first ill-formed part, the lossy copy swaps each one for a single
 * U+FFFD, and trimming counts them as content that is not white space.
 */
#include "downloads/unicode_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace corvane::downloads {
namespace {

struct Decoded {
  std::optional<char32_t> code_point;  // nothing for an ill-formed subpart
  std::size_t length;                  // bytes consumed, at least 1
};

bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Decodes the sequence at `pos`. For an ill-formed sequence, `length` covers
// its maximal subpart: the lead byte and the continuation bytes that were
// still acceptable at their positions.
Decoded decode_at(std::string_view bytes, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  if (lead < 0x80) return {lead, 1};

  std::size_t needed = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  char32_t value = 0;
  if (in_range(lead, 0xC2, 0xDF)) {
    needed = 1;
    value = lead & 0x1Fu;
  } else if (in_range(lead, 0xE0, 0xEF)) {
    needed = 2;
    value = lead & 0x0Fu;
    // Narrowed second-byte ranges reject overlong forms after E0 and F0, surrogates after ED and
    // code points above U+10FFFF after F4.
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (in_range(lead, 0xF0, 0xF4)) {
    needed = 3;
    value = lead & 0x07u;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return {std::nullopt, 1};
  }

  std::size_t length = 1;
  for (std::size_t i = 0; i < needed; ++i) {
    // A sequence cut short by the end of the text is one ill-formed subpart: "\xE2\x82" at the end
    // gives length 2 and one U+FFFD.
    if (pos + length >= bytes.size()) return {std::nullopt, length};
    const auto byte = static_cast<unsigned char>(bytes[pos + length]);
    const unsigned char low = i == 0 ? second_low : 0x80;
    const unsigned char high = i == 0 ? second_high : 0xBF;
    // E0 80 fails here with length 1, so the 80 is then decoded on its own as a stray continuation
    // byte and gets its own replacement.
    if (!in_range(byte, low, high)) return {std::nullopt, length};
    // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    value = (value << 6) | (byte & 0x3Fu);
    ++length;
  }
  return {value, length};
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Decoded decoded = decode_at(bytes, pos);
    if (!decoded.code_point) return false;
    pos += decoded.length;
  }
  return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Decoded decoded = decode_at(bytes, pos);
    if (decoded.code_point) {
      out.append(bytes.substr(pos, decoded.length));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    pos += decoded.length;
  }
  return out;
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_unicode_white_space(std::string_view text) {
  // begin starts at the size as a not-found mark, so empty or all-white text keeps begin >= end
  // and yields an empty view.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded decoded = decode_at(text, pos);
    if (!decoded.code_point || !is_unicode_white_space(*decoded.code_point)) {
      if (begin == text.size()) begin = pos;
      end = pos + decoded.length;
    }
    pos += decoded.length;
  }
  if (begin >= end) return {};
  return text.substr(begin, end - begin);
}

}  // namespace corvane::downloads
