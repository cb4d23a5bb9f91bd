// The URL record's serialisation and the accessors of the URL interface.

#include "url/url.h"

#include "url/url_parser.h"

namespace corvane::url {
namespace {

// "" for an absent or empty part, else the part after its marker.
std::string marked(const std::optional<std::string>& part, char marker) {
  // An empty query or fragment gives "" just as an absent one does, so search() is "" for both
  // "x?" and "x".
  if (!part || part->empty()) {
    return {};
  }
  std::string out;
  out.reserve(part->size() + 1);
  out.push_back(marker);
  out += *part;
  return out;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  // Switching on the length first means at most two string comparisons per call.
  switch (scheme.size()) {
    case 2:
      return scheme == "ws";
    case 3:
      return scheme == "wss" || scheme == "ftp";
    case 4:
      return scheme == "http" || scheme == "file";
    case 5:
      return scheme == "https";
    default:
      return false;
  }
}

// file is special but has no default port, so it gets nothing, as does every non-special scheme.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") {
    return 80;
  }
  if (scheme == "https" || scheme == "wss") {
    return 443;
  }
  if (scheme == "ftp") {
    return 21;
  }
  return std::nullopt;
}

bool Url::is_special() const { return is_special_scheme(scheme); }

bool Url::cannot_have_username_password_port() const {
  return !host || host->empty() || scheme == "file";
}

std::string Url::serialize(bool exclude_fragment) const {
  std::string out;
  // The path.size() * 8 term is only a guess at segment lengths; the string grows past the reserve
  // as needed.
  out.reserve(scheme.size() + username.size() + password.size() + host.value_or("").size() +
              opaque_path.value_or("").size() + query.value_or("").size() +
              fragment.value_or("").size() + path.size() * 8 + 16);
  out += scheme;
  out.push_back(':');
  if (host) {
    out += "//";
    // The '@' is written only with credentials; an empty password drops the ':', so "user@host"
    // serialises as written.
    if (includes_credentials()) {
      out += username;
      if (!password.empty()) {
        out.push_back(':');
        out += password;
      }
      out.push_back('@');
    }
    out += *host;
    if (port) {
      out.push_back(':');
      out += std::to_string(*port);
    }
  }
  // "/." keeps a path that starts with an empty segment from reading as
  // an authority ("web+demo:/.//not-a-host/").
  if (!host && !opaque_path && path.size() > 1 && path[0].empty()) {
    out += "/.";
  }
  // Segments are joined with a leading '/' each, so ["a","b"] gives "/a/b" and an empty list gives
  // nothing.
  if (opaque_path) {
    out += *opaque_path;
  } else {
    for (const std::string& segment : path) {
      out.push_back('/');
      out += segment;
    }
  }
  if (query) {
    out.push_back('?');
    out += *query;
  }
  if (!exclude_fragment && fragment) {
    out.push_back('#');
    out += *fragment;
  }
  return out;
}

std::string Url::origin() const {
  if (scheme == "blob") {
    // The origin of the address inside, for http(s) and file only.
    std::optional<Url> inner = parse(serialize_path(*this));
    if (inner && (inner->scheme == "http" || inner->scheme == "https" || inner->scheme == "file")) {
      return inner->origin();
    }
    return "null";
  }
  // Tuple origins use the stored port, which is already absent when it equals the scheme's
  // default.
  if (scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
      scheme == "ftp") {
    std::string out = scheme;
    out += "://";
    out += host.value_or("");
    if (port) {
      out.push_back(':');
      out += std::to_string(*port);
    }
    return out;
  }
  // file and every other scheme: an opaque origin.
  return "null";
}

std::string Url::protocol() const {
  std::string out = scheme;
  out.push_back(':');
  return out;
}

std::string Url::host_with_port() const {
  // An absent host gives "", and the port is appended only when one is stored.
  if (!host) {
    return {};
  }
  if (!port) {
    return *host;
  }
  std::string out = *host;
  out.push_back(':');
  out += std::to_string(*port);
  return out;
}

std::string Url::hostname() const { return host.value_or(""); }

std::string Url::port_text() const { return port ? std::to_string(*port) : std::string(); }

// Same text as serialize_path: the opaque path, or the segments each preceded by '/'.
std::string Url::pathname() const { return serialize_path(*this); }

std::string Url::search() const { return marked(query, '?'); }

std::string Url::hash() const { return marked(fragment, '#'); }

}  // namespace corvane::url
