#pragma once

// Percent-encoding with the encode sets of web addresses, over UTF-8 text. Every
// non-ASCII byte is encoded in every set; the sets differ in ASCII only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::url {

enum class EncodeSet {
  C0Control,       // C0 controls and everything above '~'
  Fragment,        // C0Control + space " < > `
  Query,           // C0Control + space " # < >
  SpecialQuery,    // Query + '
  Path,            // Query + ? ^ ` { }
  Userinfo,        // Path + / : ; = @ [ \ ] |
  Component,       // Userinfo + $ % & + ,
  FormUrlencoded,  // Component + ! ' ( ) ~
};

namespace detail {
// Bit n of entry c: ASCII byte c is in the set with value n.
extern const std::array<std::uint8_t, 128> kEncodeSetTable;
}  // namespace detail

// True when the byte `c` is percent-encoded in `set`.
inline bool in_encode_set(unsigned char c, EncodeSet set) {
  return c >= 0x80 || (detail::kEncodeSetTable[c] & (1u << static_cast<unsigned>(set))) != 0;
}

// Appends the byte `c` to `out`, as "%XY" when it is in `set`. (Unlike
// percent_encode_append, a space stays a space in FormUrlencoded.)
void percent_encode_byte(std::string& out, unsigned char c, EncodeSet set);

// Appends `input` to `out`, percent-encoding the bytes in `set`; with
// FormUrlencoded a space becomes '+'.
void percent_encode_append(std::string& out, std::string_view input, EncodeSet set);
std::string percent_encode(std::string_view input, EncodeSet set);

// Replaces every "%XY" (hex digits) with its byte; other '%' are kept.
std::string percent_decode(std::string_view input);

}  // namespace corvane::url
