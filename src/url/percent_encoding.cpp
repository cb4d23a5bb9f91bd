/*
 * Percent-encodes bytes against the nested encode sets and decodes %XY escapes. A compile-time
 * table holds one entry per ASCII code with one bit per EncodeSet, so in_encode_set answers any
 * set with a single lookup, while bytes at 0x80 and above are encoded in every set without a
 * lookup. percent_encode_append walks the input byte by byte through percent_encode_byte and adds
 * the '+' rule for FormUrlencoded; percent_encode wraps it with a fresh string.
 */
#include "url/percent_encoding.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "url/url_chars.h"

namespace corvane::url {
namespace {

// One bit per set, so a 128-entry table answers every set at once.
constexpr std::uint8_t bit(EncodeSet set) {
  // Enumerator values 0 to 7 map to bits 0 to 7, so Path (value 4) is 0x10 and all eight sets fit
  // in one uint8_t.
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(set));
}

constexpr std::array<std::uint8_t, 128> build_table() {
  using enum EncodeSet;
  std::array<std::uint8_t, 128> table{};
  // Each call names some characters and every set that contains them; since the sets nest, a
  // character is listed with every wider set too, e.g. '#' is in Query and up but not in Fragment.
  auto add = [&table](std::string_view chars, std::initializer_list<EncodeSet> sets) {
    std::uint8_t bits = 0;
    for (EncodeSet set : sets) {
      bits |= bit(set);
    }
    for (char c : chars) {
      table[static_cast<unsigned char>(c)] |= bits;
    }
  };
  // 0xFF sets all eight bits, and this is the only place the C0Control bit is set, so in ASCII
  // C0Control covers just 0x00-0x1F and 0x7F.
  for (unsigned c = 0; c < 0x20; ++c) {
    table[c] = 0xFF;  // C0 controls: every set
  }
  table[0x7F] = 0xFF;
  add(" \"<>", {Fragment, Query, SpecialQuery, Path, Userinfo, Component, FormUrlencoded});
  add("`", {Fragment, Path, Userinfo, Component, FormUrlencoded});
  add("#", {Query, SpecialQuery, Path, Userinfo, Component, FormUrlencoded});
  add("'", {SpecialQuery, FormUrlencoded});
  add("?^{}", {Path, Userinfo, Component, FormUrlencoded});
  add("/:;=@[\\]|", {Userinfo, Component, FormUrlencoded});
  add("$%&+,", {Component, FormUrlencoded});
  add("!()~", {FormUrlencoded});
  return table;
}

constexpr char kUpperHex[] = "0123456789ABCDEF";

}  // namespace

constexpr std::array<std::uint8_t, 128> detail::kEncodeSetTable = build_table();

void percent_encode_byte(std::string& out, unsigned char c, EncodeSet set) {
  if (in_encode_set(c, set)) {
    // Upper-case hex from the two nibbles: 0xE9 gives "%E9".
    const char encoded[3] = {'%', kUpperHex[c >> 4], kUpperHex[c & 0xF]};
    out.append(encoded, 3);
  } else {
    out.push_back(static_cast<char>(c));
  }
}

void percent_encode_append(std::string& out, std::string_view input, EncodeSet set) {
  const bool space_as_plus = set == EncodeSet::FormUrlencoded;
  for (char ch : input) {
    auto c = static_cast<unsigned char>(ch);
    if (space_as_plus && c == ' ') {
      out.push_back('+');
    } else {
      percent_encode_byte(out, c, set);
    }
  }
}

std::string percent_encode(std::string_view input, EncodeSet set) {
  std::string out;
  // The reserve covers the case where nothing is encoded; each encoded byte takes three bytes, so
  // the string may grow to three times the input.
  out.reserve(input.size());
  percent_encode_append(out, input, set);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    auto c = static_cast<unsigned char>(input[i]);
    // '%' needs two hex digits after it, so "%4" at the end or "%zz" is copied unchanged;
    // hex_value takes both cases, so "%e9" and "%E9" both give 0xE9, and decoded bytes are not
    // checked as UTF-8.
    if (c == '%' && i + 2 < input.size() &&
        detail::is_ascii_hex_digit(static_cast<unsigned char>(input[i + 1])) &&
        detail::is_ascii_hex_digit(static_cast<unsigned char>(input[i + 2]))) {
      out.push_back(
          static_cast<char>(detail::hex_value(static_cast<unsigned char>(input[i + 1])) * 16 +
                            detail::hex_value(static_cast<unsigned char>(input[i + 2]))));
      // Skips the two digits; the loop's ++i then moves past the last one.
      i += 2;
    } else {
      out.push_back(input[i]);
    }
  }
  return out;
}

}  // namespace corvane::url
