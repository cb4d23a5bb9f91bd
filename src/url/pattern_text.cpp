/*
 * Converts between UTF-8 byte strings and code point strings, and tests code points for group
 * names. decode_utf8 checks each sequence against its lead byte's length and narrowed second-byte
 * ranges; append_utf8 and encode_utf8 write code points back without checking them; the name test
 * relies on ICU identifier properties.
 */
#include "url/pattern_text.h"

#include <unicode/uchar.h>

namespace corvane::url::pattern {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts, or 0 for an invalid lead byte.
int sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  // Reached by continuation bytes 0x80–0xBF, the overlong leads 0xC0 and 0xC1, and every byte from
  // 0xF5 up.
  return 0;
}

}  // namespace

std::u32string decode_utf8(std::string_view input) {
  std::u32string out;
  // Each code point takes at least one byte, so the byte count bounds the output size.
  out.reserve(input.size());
  std::size_t i = 0;
  while (i < input.size()) {
    const auto lead = static_cast<unsigned char>(input[i]);
    const int length = sequence_length(lead);
    if (length == 1) {
      out.push_back(lead);
      ++i;
      continue;
    }
    if (length == 0) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Keeps the lead's payload bits: the mask is 0x1F for two-byte, 0x0F for three-byte and 0x07
    // for four-byte sequences.
    char32_t value = lead & (0xFF >> (length + 1));
    // The second byte's range depends on the lead (no overlongs, no surrogates).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    int taken = 1;
    bool valid = true;
    for (; taken < length; ++taken) {
      if (i + static_cast<std::size_t>(taken) >= input.size()) {
        valid = false;
        break;
      }
      const auto byte = static_cast<unsigned char>(input[i + static_cast<std::size_t>(taken)]);
      const unsigned char min = taken == 1 ? low : 0x80;
      const unsigned char max = taken == 1 ? high : 0xBF;
      if (byte < min || byte > max) {
        valid = false;
        break;
      }
      value = (value << 6) | (byte & 0x3F);
    }
    // A broken sequence yields one U+FFFD for the maximal valid prefix.
    out.push_back(valid ? value : kReplacement);
    // taken counts the lead plus the continuation bytes accepted, so the byte that broke a
    // sequence is read again as a new lead; E2 82 41 gives U+FFFD then 'A'.
    i += static_cast<std::size_t>(taken);
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Example: U+00E9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view input) {
  std::string out;
  out.reserve(input.size());
  for (char32_t c : input) append_utf8(out, c);
  return out;
}

bool is_valid_name_code_point(char32_t c, bool first) {
  const auto code = static_cast<UChar32>(c);
  if (first) return c == U'$' || c == U'_' || u_hasBinaryProperty(code, UCHAR_ID_START);
  // U+200C and U+200D, the zero-width non-joiner and joiner, are allowed after the first code
  // point only.
  return c == U'$' || c == 0x200C || c == 0x200D || u_hasBinaryProperty(code, UCHAR_ID_CONTINUE);
}

}  // namespace corvane::url::pattern
