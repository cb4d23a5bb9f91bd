#pragma once

// A parsed web address (WHATWG URL record) and the accessors a page sees
// through the URL interface: href, origin, protocol, username, password,
// host, hostname, port, pathname, search and hash.
//
// Parsing never throws: a malformed address is std::nullopt. Input is UTF-8;
// invalid UTF-8 sequences are read as U+FFFD, as a browser decodes them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::url {

struct Url {
  std::string scheme;    // lower-case, without ':'
  std::string username;  // percent-encoded, as the URL interface returns it
  std::string password;  // percent-encoded, as the URL interface returns it
  // Serialised host: domain, IPv4 dotted quad, "[IPv6]", opaque host, or the
  // empty host "". Absent for URLs without an authority (e.g. "mailto:x").
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;  // absent when default for the scheme
  std::vector<std::string> path;      // segments of a hierarchical path
  // Set instead of `path` for URLs like "mailto:x" or "data:,x".
  std::optional<std::string> opaque_path;
  std::optional<std::string> query;     // without '?'
  std::optional<std::string> fragment;  // without '#'

  bool has_opaque_path() const { return opaque_path.has_value(); }
  // http, https, ws, wss, ftp and file.
  bool is_special() const;
  bool includes_credentials() const { return !username.empty() || !password.empty(); }
  // True for URLs whose username, password and port can't be set.
  bool cannot_have_username_password_port() const;

  // The full serialisation; `exclude_fragment` drops "#...".
  std::string serialize(bool exclude_fragment = false) const;

  // Accessors named after the URL interface's attributes. The interface's
  // username and password are the fields of the same name; the rest:
  std::string href() const { return serialize(); }
  std::string origin() const;          // "scheme://host[:port]" or "null"
  std::string protocol() const;        // "https:"
  std::string host_with_port() const;  // interface "host": "example.com:8080"
  std::string hostname() const;        // interface "hostname": host without port
  std::string port_text() const;       // interface "port": "" or "8080"
  std::string pathname() const;        // "/a/b" or the opaque path
  std::string search() const;          // "" or "?query"
  std::string hash() const;            // "" or "#fragment"

  friend bool operator==(const Url&, const Url&) = default;
};

// Parses `input` against an optional base URL; std::nullopt on failure.
std::optional<Url> parse(std::string_view input, const Url* base = nullptr);

// True when `input` parses (against `base` if given).
inline bool can_parse(std::string_view input, const Url* base = nullptr) {
  return parse(input, base).has_value();
}

// The URL interface's setters. Each modifies `url` in place exactly as
// assigning the attribute in a browser does: values that can't apply are
// ignored, and a partly valid one applies its valid part (set_host with
// "example.com:bad" changes the host and keeps the port). set_href returns
// false and leaves `url` unchanged when the value does not parse.
bool set_href(Url& url, std::string_view value);
void set_protocol(Url& url, std::string_view value);
void set_username(Url& url, std::string_view value);
void set_password(Url& url, std::string_view value);
void set_host(Url& url, std::string_view value);
void set_hostname(Url& url, std::string_view value);
void set_port(Url& url, std::string_view value);
void set_pathname(Url& url, std::string_view value);
void set_search(Url& url, std::string_view value);
void set_hash(Url& url, std::string_view value);

// Default port of a special scheme ("http" -> 80), or nothing.
std::optional<std::uint16_t> default_port(std::string_view scheme);
// True for http, https, ws, wss, ftp and file.
bool is_special_scheme(std::string_view scheme);

}  // namespace corvane::url
