#pragma once

// Pieces of the host parser: IP addresses, opaque hosts and the test that
// sends a domain to the IPv4 parser. parse_host (url_parser.h) combines them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::url::detail {

using Ipv6Address = std::array<std::uint16_t, 8>;

// True when the last label (ignoring one trailing dot) is all digits or
// "0x" followed by hex digits, so the domain must be read as IPv4.
bool ends_in_a_number(std::string_view ascii_domain);

// Dotted, decimal, octal ("0" prefix) and hex ("0x") parts, 1 to 4 of them.
std::optional<std::uint32_t> parse_ipv4(std::string_view input);
std::string serialize_ipv4(std::uint32_t address);

// The text between the brackets of "[...]", with "::" compression and an
// optional dotted IPv4 tail.
std::optional<Ipv6Address> parse_ipv6(std::string_view input);
// Lower-case hex with the longest run of two or more zero pieces as "::".
std::string serialize_ipv6(const Ipv6Address& address);

// Host of a non-special URL: forbidden host code points fail, the rest is
// percent-encoded with the C0 control set.
std::optional<std::string> parse_opaque_host(std::string_view input);

}  // namespace corvane::url::detail
