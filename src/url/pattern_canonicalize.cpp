#include "url/pattern_canonicalize.h"

#include "url/url.h"
#include "url/url_parser.h"

namespace corvane::url::pattern {

namespace {

// The record "https://dummy.invalid/" parses to.
Url dummy_url() {
  Url url;
  url.scheme = "https";
  url.host = "dummy.invalid";
  url.path = {""};
  return url;
}

std::string quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

}  // namespace

Result<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  // The protocol setter refuses changes a pattern may want (special to
  // non-special), so a whole placeholder address is parsed instead.
  const auto parsed = parse(std::string(value) + "://dummy.invalid/");
  if (!parsed) return fail(quoted(value) + " is not a valid protocol");
  return parsed->scheme;
}

Result<std::string> canonicalize_username(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  set_username(url, value);
  return url.username;
}

Result<std::string> canonicalize_password(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  set_password(url, value);
  return url.password;
}

Result<std::string> canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  if (!basic_parse(value, nullptr, url, ParserState::Hostname)) {
    return fail(quoted(value) + " is not a valid hostname");
  }
  return url.host.value_or("");
}

Result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (char c : value) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != '[' && c != ']' && c != ':') {
      return fail(quoted(value) + " is not a valid IPv6 hostname");
    }
    result.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return result;
}

Result<std::string> canonicalize_port(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  // With the scheme set, the parser drops the scheme's default port. Without
  // one there is no default port to drop: the placeholder's own "https"
  // would otherwise turn the text "443" of a pattern like "443*" into "".
  url.scheme = protocol ? std::string(*protocol) : std::string();
  if (!basic_parse(value, nullptr, url, ParserState::Port)) return fail(quoted(value) + " is not a valid port");
  return url.port ? std::to_string(*url.port) : std::string();
}

Result<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // A piece of a path is parsed behind "/-" so that the parser neither adds
  // a leading slash nor treats a leading "." as a dot segment; the two
  // characters are cut off again afterwards.
  const bool leading_slash = value.front() == '/';
  const std::string modified = (leading_slash ? std::string() : std::string("/-")) + std::string(value);
  Url url = dummy_url();
  url.path.clear();
  (void)basic_parse(modified, nullptr, url, ParserState::PathStart);
  std::string result = serialize_path(url);
  if (!leading_slash) result = result.size() >= 2 ? result.substr(2) : std::string();
  return result;
}

Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  url.path.clear();
  url.opaque_path = std::string();
  if (!basic_parse(value, nullptr, url, ParserState::OpaquePath)) {
    return fail(quoted(value) + " is not a valid opaque path");
  }
  return serialize_path(url);
}

Result<std::string> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  url.query = std::string();
  (void)basic_parse(value, nullptr, url, ParserState::Query);
  return url.query.value_or("");
}

Result<std::string> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  Url url = dummy_url();
  url.fragment = std::string();
  (void)basic_parse(value, nullptr, url, ParserState::Fragment);
  return url.fragment.value_or("");
}

}  // namespace corvane::url::pattern
