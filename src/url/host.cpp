// The host parser: bracketed IPv6, opaque hosts of non-special URLs, and
// domains (percent-decoded, mapped to ASCII, then possibly IPv4).

#include "url/host.h"

#include "url/idna.h"
#include "url/percent_encoding.h"
#include "url/url_chars.h"
#include "url/url_parser.h"

namespace corvane::url {
namespace detail {

namespace {
// NUL, tab, LF, CR, space and # / : < > ? @ [ \ ] ^ |
constexpr std::string_view kForbiddenHostCodePoints("\0\t\n\r #/:<>?@[\\]^|", 17);

constexpr bool is_forbidden_host_code_point(char c) {
  return kForbiddenHostCodePoints.find(c) != std::string_view::npos;
}
}  // namespace

std::optional<std::string> parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_code_point(c)) {
      return std::nullopt;
    }
  }
  return percent_encode(input, EncodeSet::C0Control);
}

}  // namespace detail

std::optional<std::string> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') {
      return std::nullopt;
    }
    std::optional<detail::Ipv6Address> address =
        detail::parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) {
      return std::nullopt;
    }
    std::string host = "[";
    host += detail::serialize_ipv6(*address);
    host.push_back(']');
    return host;
  }
  if (is_opaque) {
    return detail::parse_opaque_host(input);
  }
  if (input.empty()) {
    return std::nullopt;
  }

  std::optional<std::string> ascii_domain;
  if (input.find('%') == std::string_view::npos) {
    if (!detail::is_valid_utf8(input)) {
      return std::nullopt;
    }
    ascii_domain = detail::domain_to_ascii(input);
  } else {
    // Decoding may yield ill-formed UTF-8; a decoder would turn that into
    // U+FFFD, which no domain may contain.
    std::string domain = percent_decode(input);
    if (!detail::is_valid_utf8(domain)) {
      return std::nullopt;
    }
    ascii_domain = detail::domain_to_ascii(domain);
  }
  if (!ascii_domain) {
    return std::nullopt;
  }
  if (detail::ends_in_a_number(*ascii_domain)) {
    std::optional<std::uint32_t> address = detail::parse_ipv4(*ascii_domain);
    if (!address) {
      return std::nullopt;
    }
    return detail::serialize_ipv4(*address);
  }
  return ascii_domain;
}

}  // namespace corvane::url
