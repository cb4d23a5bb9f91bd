// IPv4 and IPv6 address parsing and serialisation for the host parser.

#include <cstddef>
#include <vector>

#include "url/host.h"
#include "url/url_chars.h"

namespace corvane::url::detail {
namespace {

// Any part at or above this fails, so larger values need not be exact: the
// number stops growing here and overflow can't happen on long digit runs.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;

// The IPv4 number parser: decimal, octal after a leading "0", hex after
// "0x"/"0X"; an empty "0x" is zero. Nothing when a digit is out of radix.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // An empty part fails, so in parse_ipv4 "1..2" is rejected here.
  if (input.empty()) {
    return std::nullopt;
  }
  unsigned radix = 10;
  // Both prefix tests need at least two characters, so a lone "0" stays decimal and reads as zero.
  // "08" becomes octal and then fails on the 8.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char ch : input) {
    auto c = static_cast<unsigned char>(ch);
    unsigned digit = 0;
    // Hex letters are accepted only in radix 16. In decimal or octal, a letter falls through to
    // the failure branch.
    if (radix == 16 && is_ascii_hex_digit(c)) {
      digit = static_cast<unsigned>(hex_value(c));
    } else if (is_ascii_digit(c) && static_cast<unsigned>(c - '0') < radix) {
      digit = static_cast<unsigned>(c - '0');
    } else {
      return std::nullopt;
    }
    // Below the cap, value * 16 + 15 still fits in 64 bits. At or above the cap the value is held
    // at 2^40, which parse_ipv4 always rejects because none of its limits exceeds 2^32.
    value = value >= kSaturated ? kSaturated : value * radix + digit;
  }
  return value;
}

// Splits on '.', keeping empty parts ("strictly splitting").
std::vector<std::string_view> split_on_dots(std::string_view input) {
  // The result always has at least one element: "" gives one empty part, and "a." gives "a" and
  // "".
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// Returns true for an empty string, which is why ends_in_a_number checks for emptiness first.
bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_ascii_digit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Only one trailing dot is dropped. "1.2.3.4." tests "4", but "1.." leaves "1.", whose last label
// is empty and so not a number.
bool ends_in_a_number(std::string_view input) {
  if (!input.empty() && input.back() == '.') {
    input.remove_suffix(1);
  }
  std::size_t dot = input.rfind('.');
  std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  if (!last.empty() && all_digits(last)) {
    return true;
  }
  // "0x" alone counts, since it parses to zero. "0xg" does not count, because a non-hex digit
  // makes the parse fail.
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
    return parse_ipv4_number(last).has_value();
  }
  return false;
}

std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  // Only one trailing empty part, left by a final dot, is dropped. A second empty part, or the
  // single part of "", stays and fails in parse_ipv4_number.
  if (parts.back().empty() && parts.size() > 1) {
    parts.pop_back();
  }
  // This check comes before numbers is filled, because numbers has room for only four entries.
  if (parts.size() > 4) {
    return std::nullopt;
  }
  std::uint64_t numbers[4] = {};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::optional<std::uint64_t> number = parse_ipv4_number(parts[i]);
    if (!number) {
      return std::nullopt;
    }
    numbers[i] = *number;
  }
  const std::size_t last = parts.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    if (numbers[i] > 255) {
      return std::nullopt;
    }
  }
  // The last part fills the bytes the earlier parts left: 256^(5 - count).
  if (numbers[last] >= (std::uint64_t{1} << (8 * (5 - parts.size())))) {
    return std::nullopt;
  }
  // Earlier part i fills byte 3 - i, counting from the low end. Together with the limits above,
  // the sum cannot exceed 2^32 - 1.
  std::uint64_t address = numbers[last];
  for (std::size_t i = 0; i < last; ++i) {
    address += numbers[i] << (8 * (3 - i));
  }
  return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  out.reserve(15);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) {
      out.push_back('.');
    }
  }
  return out;
}

// Pieces are filled left to right, and compress records the piece index where "::" stood. at()
// returns -1 past the end, so lookahead never reads out of range.
std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const std::size_t size = input.size();
  auto at = [&](std::size_t i) -> int {
    return i < size ? static_cast<unsigned char>(input[i]) : -1;
  };

  // A leading ':' must be the start of "::". For "::1", compress is 1, the 1 lands in piece 1, and
  // the move at the end shifts it to piece 7.
  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') {
      return std::nullopt;
    }
    pointer += 2;
    compress = ++piece_index;
  }
  while (at(pointer) != -1) {
    if (piece_index == 8) {
      return std::nullopt;
    }
    // A ':' here is the second half of a "::", because the previous piece already consumed the
    // first ':'. A second "::" fails.
    if (at(pointer) == ':') {
      if (compress) {
        return std::nullopt;
      }
      ++pointer;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // A piece takes at most four hex digits. In "12345" the fifth digit is neither '.', ':' nor
    // the end, so it fails below.
    while (length < 4 && at(pointer) != -1 &&
           is_ascii_hex_digit(static_cast<unsigned char>(at(pointer)))) {
      value =
          value * 0x10 + static_cast<unsigned>(hex_value(static_cast<unsigned char>(at(pointer))));
      ++pointer;
      ++length;
    }
    // The digits already read belong to the first IPv4 number, so the pointer steps back over
    // them. The tail fills two pieces, so it must start at piece 6 or earlier.
    if (at(pointer) == '.') {
      if (length == 0) {
        return std::nullopt;
      }
      pointer -= length;
      if (piece_index > 6) {
        return std::nullopt;
      }
      int numbers_seen = 0;
      while (at(pointer) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(pointer) == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return std::nullopt;
          }
        }
        if (at(pointer) == -1 || !is_ascii_digit(static_cast<unsigned char>(at(pointer)))) {
          return std::nullopt;
        }
        while (at(pointer) != -1 && is_ascii_digit(static_cast<unsigned char>(at(pointer)))) {
          int number = at(pointer) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) {
            return std::nullopt;
          }
          ++pointer;
        }
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) {
          ++piece_index;
        }
      }
      // The tail loop only stops at the end of input, so the IPv4 tail must end the address and
      // hold exactly four numbers.
      if (numbers_seen != 4) {
        return std::nullopt;
      }
      break;
    }
    // A ':' after a piece must be followed by more input, so "1:" fails while "1::" reaches the
    // compress branch.
    if (at(pointer) == ':') {
      ++pointer;
      if (at(pointer) == -1) {
        return std::nullopt;
      }
    } else if (at(pointer) != -1) {
      return std::nullopt;
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  // Pieces read after the compression point are swapped to the end, last one first, leaving zeros
  // in their old places. Without "::", exactly eight pieces are required.
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // The first longest run of zero pieces, if longer than one, becomes "::".
  std::optional<std::size_t> compress;
  std::size_t longest = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && address[end] == 0) {
      ++end;
    }
    if (end - i > longest) {
      longest = end - i;
      compress = i;
    }
    i = end;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(39);
  // For 2001:db8:0:0:1:0:0:1 both zero runs have length two, and the strict '>' keeps the first,
  // giving "2001:db8::1:0:0:1".
  for (std::size_t i = 0; i < 8; ++i) {
    // The ':' after the previous piece is already written, so a mid-address run adds one ':' and a
    // leading run adds two. A run that reaches piece 7 ends the text with "::".
    if (compress && i == *compress) {
      out += i == 0 ? "::" : ":";
      i += longest - 1;
      continue;
    }
    unsigned piece = address[i];
    bool started = false;
    // Leading zero digits are skipped, but the lowest digit is always written, so a zero piece
    // prints as "0".
    for (int shift = 12; shift >= 0; shift -= 4) {
      unsigned digit = (piece >> shift) & 0xF;
      if (digit != 0 || started || shift == 0) {
        out.push_back(kHex[digit]);
        started = true;
      }
    }
    if (i != 7) {
      out.push_back(':');
    }
  }
  return out;
}

}  // namespace corvane::url::detail
