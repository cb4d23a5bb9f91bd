/*
 * Normalises a component-by-component init, either for building a pattern or for matching an
 * address. process_init starts from the caller's defaults, copies members from a parsed base URL
 * where the init leaves them open, and then overrides them with the init's own members. It strips
 * the ':', '?' and '#' separators and canonicalises each value for addresses; pattern text passes
 * unchanged. The protocol is resolved first because the port and pathname canonicalisers depend on
 * it.
 */
#include "url/url_pattern_init.h"

#include "url/pattern_canonicalize.h"
#include "url/pattern_parser.h"
#include "url/url.h"
#include "url/url_parser.h"

namespace corvane::url::pattern {

namespace {

// Pattern processing passes base parts through escape_pattern_string; address values are used as
// they are.
std::string process_base_url_string(const std::string& input, InitType type) {
  return type == InitType::Pattern ? escape_pattern_string(input) : input;
}

// For addresses only a leading "/" makes a path absolute; pattern text also accepts "\/" or "{/",
// e.g. "{/}books".
bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::Url) return false;
  if (input.size() < 2) return false;
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// Applies `canonicalize` for addresses; pattern text passes unchanged.
template <class Canonicalize>
Result<std::string> for_type(const std::string& value, InitType type, Canonicalize canonicalize) {
  if (type == InitType::Pattern) return value;
  return canonicalize(value);
}

std::string strip_prefix(const std::string& value, char prefix) {
  return !value.empty() && value.front() == prefix ? value.substr(1) : value;
}

}  // namespace

Result<UrlPatternInit> process_init(const UrlPatternInit& init, InitType type,
                                    const UrlPatternInit& defaults) {
  UrlPatternInit result = defaults;
  // base_url never passes into the result.
  result.base_url.reset();
  std::optional<Url> base;
  if (init.base_url) {
    base = parse(*init.base_url);
    if (!base) return fail("the base URL '" + *init.base_url + "' is not a valid URL");
    const bool protocol = init.protocol.has_value();
    const bool hostname = init.hostname.has_value();
    const bool port = init.port.has_value();
    // Inheritance cascades: a member comes from the base only while no more significant member is
    // given. An init with only a pathname inherits protocol, hostname and port, but search and
    // hash keep their defaults.
    if (!protocol) result.protocol = process_base_url_string(base->scheme, type);
    // Username and password are inherited only for addresses; a pattern keeps the defaults for
    // them.
    if (type != InitType::Pattern && !protocol && !hostname && !port && !init.username) {
      result.username = process_base_url_string(base->username, type);
    }
    if (type != InitType::Pattern && !protocol && !hostname && !port && !init.username && !init.password) {
      result.password = process_base_url_string(base->password, type);
    }
    if (!protocol && !hostname) result.hostname = process_base_url_string(base->host.value_or(""), type);
    // The port is copied as decimal text without escaping.
    if (!protocol && !hostname && !port) result.port = base->port ? std::to_string(*base->port) : "";
    if (!protocol && !hostname && !port && !init.pathname) {
      result.pathname = process_base_url_string(serialize_path(*base), type);
    }
    if (!protocol && !hostname && !port && !init.pathname && !init.search) {
      result.search = process_base_url_string(base->query.value_or(""), type);
    }
    if (!protocol && !hostname && !port && !init.pathname && !init.search && !init.hash) {
      result.hash = process_base_url_string(base->fragment.value_or(""), type);
    }
  }

  if (init.protocol) {
    std::string stripped = *init.protocol;
    // Drops one trailing ':', e.g. "https:" becomes "https".
    if (!stripped.empty() && stripped.back() == ':') stripped.pop_back();
    auto value = for_type(stripped, type, [](const std::string& v) { return canonicalize_protocol(v); });
    if (!value) return fail(value.error());
    result.protocol = std::move(value).value();
  }
  if (init.username) {
    auto value = for_type(*init.username, type, [](const std::string& v) { return canonicalize_username(v); });
    if (!value) return fail(value.error());
    result.username = std::move(value).value();
  }
  if (init.password) {
    auto value = for_type(*init.password, type, [](const std::string& v) { return canonicalize_password(v); });
    if (!value) return fail(value.error());
    result.password = std::move(value).value();
  }
  if (init.hostname) {
    auto value = for_type(*init.hostname, type, [](const std::string& v) { return canonicalize_hostname(v); });
    if (!value) return fail(value.error());
    result.hostname = std::move(value).value();
  }
  // The protocol as now resolved from init, base or defaults, so a port or pathname given without
  // a protocol is canonicalised against the base's scheme.
  const std::string protocol = result.protocol.value_or("");
  if (init.port) {
    auto value =
        for_type(*init.port, type, [&](const std::string& v) { return canonicalize_port(v, protocol); });
    if (!value) return fail(value.error());
    result.port = std::move(value).value();
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // Resolves a relative path against the base, e.g. base path "/a/b" and pathname "c" give "/a/"
    // + "c" = "/a/c". This is skipped without a base, with an opaque base path, or when the base
    // path holds no '/'.
    if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
      const std::string base_path = process_base_url_string(serialize_path(*base), type);
      const auto slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    auto value = for_type(pathname, type, [&](const std::string& v) {
      // An empty or special protocol gets hierarchical canonicalisation; any other protocol gets
      // the opaque-path one.
      if (protocol.empty() || is_special_scheme(protocol)) return canonicalize_pathname(v);
      return canonicalize_opaque_pathname(v);
    });
    if (!value) return fail(value.error());
    result.pathname = std::move(value).value();
  }
  if (init.search) {
    auto value = for_type(strip_prefix(*init.search, '?'), type,
                          [](const std::string& v) { return canonicalize_search(v); });
    if (!value) return fail(value.error());
    result.search = std::move(value).value();
  }
  if (init.hash) {
    auto value = for_type(strip_prefix(*init.hash, '#'), type,
                          [](const std::string& v) { return canonicalize_hash(v); });
    if (!value) return fail(value.error());
    result.hash = std::move(value).value();
  }
  return result;
}

}  // namespace corvane::url::pattern
